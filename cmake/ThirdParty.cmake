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

add_library(singalong_json INTERFACE)
target_include_directories(singalong_json SYSTEM INTERFACE ${SINGALONG_SHIM_DIR})

# The stb decoders are compiled once, in one translation unit of their own, without our warnings.
add_library(singalong_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/stb_impl.c)
target_include_directories(singalong_stb SYSTEM PUBLIC ${SINGALONG_SHIM_DIR})
target_compile_options(singalong_stb PRIVATE -w)
