/*
 * Builds one line of text from the current call stack where execinfo.h exists, and returns a fixed
 * notice elsewhere.
 */
#include <cstdlib>
#include <string>

#include "engine/backend/headless/headless_backend.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define SINGALONG_HAVE_BACKTRACE 1
#endif

namespace engine::headless {

std::string posixCallStack() {
#ifdef SINGALONG_HAVE_BACKTRACE
  void* frames[32];
  const int n = backtrace(frames, 32);
  char** names = backtrace_symbols(frames, n);
  std::string text;
  // Skip this function and the engine's call-stack wrapper.
  for (int i = 2; i < n; ++i) {
    text += names != nullptr ? names[i] : "?";
    if (i + 1 < n) text += " <- ";
  }
  // backtrace_symbols returns a single malloc'ed block holding the array and its strings, so one
  // free releases everything.
  std::free(names);
  return text;
#else
  return "(no call stack on this platform)";
#endif
}

}  // namespace engine::headless
