// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/openal/quiet_backends.h"

#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace platform::openal {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {

// ALSA's error handler type (snd_lib_error_handler_t): it is given every error line.
extern "C" void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                                const char* /*fmt*/, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

}  // namespace
#endif

void quietSoundBackends() {
#if !defined(__EMSCRIPTEN__)  // the browser's sound says nothing on the page's console
  if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) return;
  setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // OpenAL Soft loads ALSA itself when it opens a device; loaded here first, the library is the
  // same one it then gets, with the handler set. It stays loaded for the program's life. Without
  // ALSA there is nothing to quiet.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(ignoreAlsaError);
#endif
}

}  // namespace platform::openal
