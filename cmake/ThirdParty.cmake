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
endif()

add_library(singalong_json INTERFACE)
target_include_directories(singalong_json SYSTEM INTERFACE ${SINGALONG_SHIM_DIR})

# stb is built from one source file of its own (cmake/stb_impl.c), without our warnings, into two
# libraries that each take the parts they name: the game's (the PNG writer for screenshots, which
# encodes the game's own frames) and the tests' (the decoders, for tests that look into the
# shipped asset files on their own). No build decodes the game's files with stb. Built after the
# sanitizer flags are set, so a debug build sanitizes it too.
add_library(singalong_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/stb_impl.c)
target_include_directories(singalong_stb SYSTEM PUBLIC ${SINGALONG_SHIM_DIR})
target_compile_options(singalong_stb PRIVATE -w)
target_compile_definitions(singalong_stb PRIVATE SINGALONG_STB_WRITER=1)
if(NOT EMSCRIPTEN)
  # Tests that look into the shipped asset files read them with stb, on their own.
  add_library(singalong_stb_decoders STATIC ${CMAKE_SOURCE_DIR}/cmake/stb_impl.c)
  target_include_directories(singalong_stb_decoders SYSTEM PUBLIC ${SINGALONG_SHIM_DIR})
  target_compile_options(singalong_stb_decoders PRIVATE -w)
  target_compile_definitions(singalong_stb_decoders PRIVATE SINGALONG_STB_DECODERS=1)
endif()
