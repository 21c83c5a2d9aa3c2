# SPDX-License-Identifier: GPL-3.0-or-later
# The browser page: WebGL, WebAudio through emscripten's OpenAL, the files the first frame needs
# preloaded into the page's file system, every other one fetched when the game asks for it.
# Output in build/web/site, ready to serve.
file(GLOB SINGALONG_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp
  src/platform/gles2/*.cpp src/platform/openal/*.cpp)
set(SINGALONG_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(singalong app/web_main.cpp src/app/web_run.cpp ${SINGALONG_WEB_SOURCES})
target_link_libraries(singalong PRIVATE singalong_core)
singalong_warnings(singalong)
set_target_properties(singalong PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SINGALONG_SITE})

# Which asset goes where (web/file_groups.py): the start package, one pack of files per group
# (a scene's), every other asset fetched one by one. Planned again whenever a scene, template,
# the project file or the catalog changes, or an asset comes or goes; the packs are made again
# whenever one of their files changes.
file(GLOB_RECURSE SINGALONG_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB SINGALONG_ASSET_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json
  ${CMAKE_SOURCE_DIR}/assets/scenes/*.json ${CMAKE_SOURCE_DIR}/assets/templates/*.json)
set(SINGALONG_GROUPS_SCRIPT ${CMAKE_SOURCE_DIR}/web/file_groups.py)
set(SINGALONG_GROUPS_EXTRAS ${CMAKE_SOURCE_DIR}/web/file_groups.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SINGALONG_ASSET_DATA} ${SINGALONG_GROUPS_SCRIPT}
  ${SINGALONG_GROUPS_EXTRAS})
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SINGALONG_GROUPS_PLAN ${CMAKE_BINARY_DIR}/file_groups.cmake)
execute_process(COMMAND ${Python3_EXECUTABLE} ${SINGALONG_GROUPS_SCRIPT} plan ${CMAKE_SOURCE_DIR}/assets sceneGame
    ${SINGALONG_GROUPS_EXTRAS} ${SINGALONG_GROUPS_PLAN}
  RESULT_VARIABLE SINGALONG_GROUPS_RESULT)
if(NOT SINGALONG_GROUPS_RESULT EQUAL 0)
  message(FATAL_ERROR "web/file_groups.py could not sort the assets")
endif()
include(${SINGALONG_GROUPS_PLAN})

set(SINGALONG_PRELOAD "")
foreach(file ${SINGALONG_BOOT_FILES})
  list(APPEND SINGALONG_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${file}@/assets/${file}")
endforeach()
foreach(file ${SINGALONG_LOOSE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/assets/${file} ${SINGALONG_SITE}/assets/${file} COPYONLY)
endforeach()
# The packs, the list of groups for the service worker (files.json) and the same for the page's
# script (Module.singalongGroups, written before emscripten's output).
set(SINGALONG_GROUPS_JS ${CMAKE_BINARY_DIR}/file_groups.js)
list(TRANSFORM SINGALONG_GROUP_FILES PREPEND ${CMAKE_SOURCE_DIR}/assets/ OUTPUT_VARIABLE SINGALONG_GROUP_SOURCES)
add_custom_command(OUTPUT ${SINGALONG_GROUPS_JS} ${SINGALONG_SITE}/files.json
  COMMAND ${Python3_EXECUTABLE} ${SINGALONG_GROUPS_SCRIPT} pack ${CMAKE_SOURCE_DIR}/assets sceneGame
    ${SINGALONG_GROUPS_EXTRAS} ${SINGALONG_SITE} ${SINGALONG_GROUPS_JS}
  DEPENDS ${SINGALONG_GROUPS_SCRIPT} ${SINGALONG_GROUPS_EXTRAS} ${SINGALONG_ASSET_DATA} ${SINGALONG_GROUP_SOURCES}
  COMMENT "Packing the browser build's groups of files")
add_custom_target(singalong_file_groups DEPENDS ${SINGALONG_GROUPS_JS})
add_dependencies(singalong singalong_file_groups)

# The page's side of the web platform: JavaScript library files, linted by ./test.
file(GLOB SINGALONG_WEB_LIBRARIES CONFIGURE_DEPENDS src/platform/web/*.js)
foreach(library ${SINGALONG_WEB_LIBRARIES})
  target_link_options(singalong PRIVATE "SHELL:--js-library ${library}")
endforeach()
set_property(TARGET singalong APPEND PROPERTY LINK_DEPENDS ${SINGALONG_ASSET_FILES} ${SINGALONG_WEB_LIBRARIES}
  ${SINGALONG_GROUPS_JS} ${CMAKE_SOURCE_DIR}/web/file_check.js)
target_link_options(singalong PRIVATE -lopenal -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--pre-js ${SINGALONG_GROUPS_JS}" "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/file_check.js" ${SINGALONG_PRELOAD})

# The Ogg Vorbis decoder for browsers whose audio decoding lacks the format: libvorbis compiled
# to WebAssembly, from npm (web/package.json), loaded by the page only where it is needed.
set(SINGALONG_VORBIS_DECODER
    ${CMAKE_SOURCE_DIR}/web/node_modules/@wasm-audio-decoders/ogg-vorbis/dist/ogg-vorbis-decoder.min.js)
if(NOT EXISTS ${SINGALONG_VORBIS_DECODER})
  message(FATAL_ERROR "web/node_modules lacks @wasm-audio-decoders/ogg-vorbis: run ./test or ./play --web, "
                      "which install it (npm ci in web/)")
endif()
configure_file(${SINGALONG_VORBIS_DECODER} ${SINGALONG_SITE}/ogg-vorbis-decoder.min.js COPYONLY)

# The page. Its start-up script is written into it (one request fewer on a slow link), with the
# name of the cache the service worker and the page keep the build in.
string(TIMESTAMP SINGALONG_BUILD_STAMP "%Y%m%d%H%M%S" UTC)
set(SINGALONG_CACHE "singalong-${SINGALONG_VERSION_TEXT}-${SINGALONG_BUILD_STAMP}")
file(READ ${CMAKE_SOURCE_DIR}/web/start.js SINGALONG_START_JS)
# (Without its comment lines: the page is the first thing on the wire.)
string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" SINGALONG_START_JS "${SINGALONG_START_JS}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/start.js)
# The first pack of the main scene, which the page asks for as the code's last bytes come, and
# the code's size, by which it tells when they do: written in once the code is linked
# (web/stamp_page.cmake), whenever the page or the code changes.
set(SINGALONG_FIRST_PACK "assets/packs/sceneGame.pack")
set(SINGALONG_CODE_BYTES "@SINGALONG_CODE_BYTES@")
configure_file(web/index.html ${CMAKE_BINARY_DIR}/index.html.in @ONLY)
set_property(TARGET singalong APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/index.html.in
  ${CMAKE_SOURCE_DIR}/web/stamp_page.cmake)
add_custom_command(TARGET singalong POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_BINARY_DIR}/index.html.in -DCODE=${SINGALONG_SITE}/singalong.wasm
    -DOUT=${SINGALONG_SITE}/index.html -P ${CMAKE_SOURCE_DIR}/web/stamp_page.cmake
  VERBATIM)
configure_file(web/manifest.webmanifest ${SINGALONG_SITE}/manifest.webmanifest COPYONLY)
# The service worker, with the checks the page makes of a file before it is kept.
file(READ ${CMAKE_SOURCE_DIR}/web/sw.js.in SINGALONG_SW_JS)
file(READ ${CMAKE_SOURCE_DIR}/web/file_check.js SINGALONG_FILE_CHECK_JS)
string(REPLACE "// (web/file_check.js is written here by the build.)\n" "${SINGALONG_FILE_CHECK_JS}" SINGALONG_SW_JS
  "${SINGALONG_SW_JS}")
file(CONFIGURE OUTPUT ${SINGALONG_SITE}/sw.js CONTENT "${SINGALONG_SW_JS}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js.in
  ${CMAKE_SOURCE_DIR}/web/file_check.js)
# The icons are the page's own files (the game reads them only for a desktop window's icon).
foreach(icon icon_512 icon_192 icon_64)
  configure_file(assets/images/icons/${icon}.png ${SINGALONG_SITE}/${icon}.png COPYONLY)
endforeach()

# Brotli and gzip copies beside the site's compressible files, for hosts that send such copies as
# they are (scripts/precompress_site.py; remade only for files that changed).
add_custom_target(singalong_precompressed ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/precompress_site.py ${SINGALONG_SITE}
  COMMENT "Brotli and gzip copies of the browser build's files")
add_dependencies(singalong_precompressed singalong)
