# SPDX-License-Identifier: GPL-3.0-or-later
# nlohmann-json and stb come from Debian's packages. The web build must never see /usr/include
# as a whole (it would shadow the emscripten sysroot), so each is reached through its own folder.
set(SINGALONG_SHIM_DIR ${CMAKE_BINARY_DIR}/third_party_include)
file(MAKE_DIRECTORY ${SINGALONG_SHIM_DIR})
if(NOT EXISTS ${SINGALONG_SHIM_DIR}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${SINGALONG_SHIM_DIR}/nlohmann SYMBOLIC)
endif()
if(NOT EXISTS ${SINGALONG_SHIM_DIR}/stb)
  file(CREATE_LINK /usr/include/stb ${SINGALONG_SHIM_DIR}/stb SYMBOLIC)
endif()
if(NOT EXISTS /usr/include/nlohmann/json.hpp OR NOT EXISTS /usr/include/stb/stb_vorbis.h)
  message(FATAL_ERROR "nlohmann-json3-dev and libstb-dev are needed: run ./test or ./play, which install them")
endif()

# The decoders of the desktop and headless builds: Xiph's reference Vorbis decoder and libpng,
# both made and fuzzed for files from anywhere. The browser build decodes with the browser's own
# image and audio decoders (src/platform/web/browser_decoders.cpp).
if(NOT EMSCRIPTEN)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SINGALONG_DECODER_LIBS REQUIRED IMPORTED_TARGET vorbisfile libpng)
  # The microphone of the desktop and headless builds: speexdsp's echo canceller takes the
  # game's own sound out of what it hears (a browser's capture cancels it itself).
  pkg_check_modules(SINGALONG_CAPTURE_LIBS REQUIRED IMPORTED_TARGET speexdsp)
endif()

add_library(singalong_json INTERFACE)
target_include_directories(singalong_json SYSTEM INTERFACE ${SINGALONG_SHIM_DIR})

# No build of the game has stb in it: the desktop and headless ports decode and write with
# libpng and libvorbisfile, the page with the browser's own decoders. Only tests use it, to look
# into the shipped asset files by a second decoder of their own and to write small test
# pictures; it is built from one source file (cmake/stb_impl.c), without our warnings, after the
# sanitizer flags are set, so a debug build sanitizes it too.
if(NOT EMSCRIPTEN)
  add_library(singalong_stb_tests STATIC ${CMAKE_SOURCE_DIR}/cmake/stb_impl.c)
  target_include_directories(singalong_stb_tests SYSTEM PUBLIC ${SINGALONG_SHIM_DIR})
  target_compile_options(singalong_stb_tests PRIVATE -w)
endif()
