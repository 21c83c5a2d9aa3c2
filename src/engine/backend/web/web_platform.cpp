/*
 * Connects the engine to the browser: settings storage, language, call stack and sound start. The
 * EM_JS functions hold the JavaScript side, and the C++ functions below wrap them. Strings from
 * JavaScript arrive as malloc'ed copies, which takeString turns into std::string and frees.
 */
#include "engine/backend/web/web_platform.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/log.h"

namespace {

constexpr const char* kStorageKey = "singalong.settings";

// The bodies below are JavaScript.
// clang-format off
// Returns a malloc'ed copy of the stored text, or null.
EM_JS(char*, singalong_storage_get, (const char* key), {
  try {
    var s = window.localStorage.getItem(UTF8ToString(key));
    if (s == null) return 0;
    // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte.
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  } catch (e) {
    // Reading localStorage can throw when the browser blocks it. The caller then sees null, the
    // same as when nothing is stored.
    return 0;
  }
});

EM_JS(int, singalong_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, singalong_language, (), {
  var s = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(void, singalong_unlock_audio, (), {
  var ctx = typeof AL != "undefined" && AL.currentCtx && AL.currentCtx.audioCtx;
  if (ctx && ctx.state != "running") ctx.resume();
});

// clang-format on

std::string takeString(char* p) {
  // Takes ownership of `p`; null becomes an empty string.
  if (p == nullptr) return {};
  std::string s(p);
  std::free(p);
  return s;
}

}  // namespace

namespace engine::web {

SettingsStorage::Values LocalStorageSettings::read() {
  Values values;
  const std::string text = takeString(singalong_storage_get(kStorageKey));
  std::vector<std::string> skipped;
  if (!text.empty() && !settingsFromJson(text, values, skipped)) {
    log("settings: the stored settings of this browser are unreadable; starting with none");
    // Returns a fresh empty set rather than `values`, which the failed parse may have partly
    // filled.
    return {};
  }
  return values;
}

void LocalStorageSettings::write(const Values& values) {
  if (!singalong_storage_set(kStorageKey, settingsToJson(values).c_str())) {
    log("settings: this browser does not keep settings; the choice lasts for this visit");
  }
}

std::string browserLanguage() { return takeString(singalong_language()); }

std::string browserCallStack() {
  // The buffer bounds the text, so a deep stack is cut short.
  char text[2048] = {};
  emscripten_get_callstack(EM_LOG_C_STACK, text, sizeof text);
  return text;
}

void unlockAudio() { singalong_unlock_audio(); }

}  // namespace engine::web
