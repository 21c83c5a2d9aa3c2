# SPDX-License-Identifier: GPL-3.0-or-later
# Installing the desktop game and making its Debian packages:
#   cmake --build --preset release --target package   ->  build/release/singalong_<version>_<arch>.deb
#                                                          build/release/singalong-data_<version>_all.deb
# singalong holds the program (/usr/games/singalong), its menu entry, AppStream metadata and
# manual page; its dependencies come from dpkg-shlibdeps. singalong-data holds what is the same
# on every architecture: the assets (/usr/share/games/singalong, found by the program without
# --assets) and the icons. Each has its copyright and changelog files.

# Where the project is published. Placeholders under the reserved .example domain until the
# maintainers choose real ones; the AppStream id must then stay the same for good.
set(SINGALONG_PACKAGE_MAINTAINER "Singalong maintainers <maintainers@singalong.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(SINGALONG_HOMEPAGE "https://singalong.example/" CACHE STRING "Home page named by the package")
set(SINGALONG_SCREENSHOT_URL "https://singalong.example/screenshots/menu.png"
    CACHE STRING "Screenshot named by the AppStream metadata")
# The AppStream component id, in lower case as AppStream asks; the desktop entry is named after it.
set(SINGALONG_APPSTREAM_ID "example.singalong.singalong")

# The version comes from project(); the game compares the same text at start (appVersionText).
set(SINGALONG_VERSION "${SINGALONG_VERSION_TEXT}")

# The release notes are a Debian changelog; its newest entry names this version and its date.
set(SINGALONG_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SINGALONG_CHANGELOG})
file(STRINGS ${SINGALONG_CHANGELOG} _singalong_changelog_head LIMIT_COUNT 1)
file(STRINGS ${SINGALONG_CHANGELOG} _singalong_changelog_dates REGEX "^ -- ")
string(REGEX REPLACE "^[^ ]+ \\(([^)]+)\\).*" "\\1" _singalong_changelog_version "${_singalong_changelog_head}")
if(NOT _singalong_changelog_version STREQUAL SINGALONG_VERSION)
  message(WARNING "packaging/changelog starts with version ${_singalong_changelog_version}, the project is "
                  "${SINGALONG_VERSION}: add an entry for it before making a package.")
endif()
list(GET _singalong_changelog_dates 0 _singalong_changelog_date)
string(REGEX REPLACE "^.*>  (.*)$" "\\1" _singalong_changelog_date "${_singalong_changelog_date}")
execute_process(COMMAND date -u -d "${_singalong_changelog_date}" +%Y-%m-%d
                OUTPUT_VARIABLE SINGALONG_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _singalong_date_status)
if(_singalong_date_status)
  message(FATAL_ERROR "packaging/changelog: cannot read the date \"${_singalong_changelog_date}\"")
endif()

# The files made for the package: the desktop entry and the metadata (when configuring), the
# manual page (from the program's own option table) and the gzipped changelog (when installing).
set(SINGALONG_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${SINGALONG_PACKAGING_OUT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(SINGALONG_INSTALLED_BINARY ${CPACK_PACKAGING_INSTALL_PREFIX}/games/singalong)
# The desktop entry is named after the AppStream component, as the AppStream and freedesktop
# specifications ask; its window class is the one the program's window has.
set(SINGALONG_DESKTOP_FILE ${SINGALONG_APPSTREAM_ID}.desktop)
configure_file(${CMAKE_SOURCE_DIR}/packaging/singalong.desktop.in ${SINGALONG_PACKAGING_OUT}/${SINGALONG_DESKTOP_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/singalong.metainfo.xml.in
               ${SINGALONG_PACKAGING_OUT}/${SINGALONG_APPSTREAM_ID}.metainfo.xml @ONLY)

add_executable(singalong_man_page app/man_page.cpp)
target_link_libraries(singalong_man_page PRIVATE singalong_core)
singalong_warnings(singalong_man_page)
add_custom_command(OUTPUT ${SINGALONG_PACKAGING_OUT}/singalong.6 ${SINGALONG_PACKAGING_OUT}/singalong.6.gz
  COMMAND singalong_man_page ${CMAKE_SOURCE_DIR}/packaging/singalong.6.in ${CMAKE_SOURCE_DIR}/assets
          ${SINGALONG_RELEASE_DATE} ${SINGALONG_VERSION} > singalong.6
  COMMAND sh -c "gzip -9n -c singalong.6 > singalong.6.gz"
  WORKING_DIRECTORY ${SINGALONG_PACKAGING_OUT}
  DEPENDS singalong_man_page ${CMAKE_SOURCE_DIR}/packaging/singalong.6.in ${CMAKE_SOURCE_DIR}/assets/songs.json
  VERBATIM)
add_custom_command(OUTPUT ${SINGALONG_PACKAGING_OUT}/changelog.gz
  COMMAND sh -c "gzip -9n -c '${SINGALONG_CHANGELOG}' > changelog.gz"
  WORKING_DIRECTORY ${SINGALONG_PACKAGING_OUT} DEPENDS ${SINGALONG_CHANGELOG} VERBATIM)
add_custom_target(singalong_package_files DEPENDS ${SINGALONG_PACKAGING_OUT}/singalong.6.gz
  ${SINGALONG_PACKAGING_OUT}/changelog.gz)

# Installing (and so packaging) builds only the game and these files, not every target: the
# tests and benchmarks have no place in the package. The package rule runs CPack outside make's
# job server, so this build leaves make's flags behind and sets its own number of jobs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(CODE "
  set(jobs \"\$ENV{CMAKE_BUILD_PARALLEL_LEVEL}\")
  if(NOT jobs)
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                          \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --parallel \${jobs}
                          --target singalong singalong_package_files
                  RESULT_VARIABLE status)
  if(status)
    message(FATAL_ERROR \"building the game for installing it failed\")
  endif()" COMPONENT program)

install(TARGETS singalong RUNTIME DESTINATION games COMPONENT program)
# After the strip of packaging: the compiler's version notes have no use in a package.
install(CODE "execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note
                                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/singalong\")"
        COMPONENT program)
install(FILES ${SINGALONG_PACKAGING_OUT}/${SINGALONG_DESKTOP_FILE} DESTINATION share/applications COMPONENT program)
install(FILES ${SINGALONG_PACKAGING_OUT}/${SINGALONG_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo
        COMPONENT program)
install(FILES ${SINGALONG_PACKAGING_OUT}/singalong.6.gz DESTINATION share/man/man6 COMPONENT program)

# The assets without the page's icons; the menu entry's 64 and 256 px icons are links to the two
# the window shows, so each icon is in the package once. (The links go this way because the
# game reads no file through a link that leads out of its assets folder.)
set(SINGALONG_ICON_DIR ${CMAKE_SOURCE_DIR}/assets/images/icons)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/games/singalong COMPONENT data
        PATTERN icon_192.png EXCLUDE PATTERN icon_512.png EXCLUDE)
foreach(size 16 24 32 48 128)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/singalong_${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME singalong.png COMPONENT data)
endforeach()
foreach(size 64 256)
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/${size}x${size}/apps\")
    file(MAKE_DIRECTORY \"\${dir}\")
    file(CREATE_LINK ../../../../games/singalong/images/icons/icon_${size}.png \"\${dir}/singalong.png\" SYMBOLIC)"
    COMPONENT data)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/singalong.svg DESTINATION share/icons/hicolor/scalable/apps
        COMPONENT data)

foreach(component program data)
  set(package singalong)
  if(component STREQUAL data)
    set(package singalong-data)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${SINGALONG_PACKAGING_OUT}/changelog.gz
          DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_PACKAGE_NAME singalong)
set(CPACK_PACKAGE_VERSION "${SINGALONG_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Singalong developers")
set(CPACK_PACKAGE_CONTACT "${SINGALONG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SINGALONG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SINGALONG_HOMEPAGE}")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME singalong)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "singalong-data (= ${SINGALONG_VERSION})")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME singalong-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
# The long descriptions, wrapped as Debian wants them (no line over 80 columns); the first line
# is the summary.
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION [=[sing-along game for small children
The child presses ABC or 123: the alphabet song or the counting song plays,
in English, Mexican Spanish or German, slow or fast, and the letters or
numbers pop into a wooden letter box in time with the music while two cartoon
characters dance beside it. After some songs the child joins the dots of a
picture with the mouse or a finger.]=])
set(CPACK_COMPONENT_DATA_DESCRIPTION [=[sing-along game for small children - data files
The pictures, songs, sounds and scenes of Singalong, the sing-along game for
small children, and its icons. They are the same on every architecture; the
singalong package holds the program.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
