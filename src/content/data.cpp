#include "content/data.h"

#include "engine/settings.h"

namespace {

// Stored setting keys and the codes that select a table.
constexpr const char* kKeyContent = "content";
constexpr const char* kKeyLang = "lang";
constexpr const char* kKeySpeed = "speed";
constexpr int kContentAbc = 0;
constexpr int kLangSpanishMexican = 1;
constexpr int kSpeedFast = 1;

}  // namespace

void Data::setup() {
  list_char.clear();
  list_time.clear();

  const engine::Settings& settings = engine::settings();
  if (settings.getInt(kKeyContent) != kContentAbc) {
    // Every language counts to the same timing.
    if (settings.getInt(kKeySpeed) == kSpeedFast) {
      setup123Fast();
    } else {
      setup123Slow();
    }
  } else if (settings.getInt(kKeyLang) == kLangSpanishMexican) {
    if (settings.getInt(kKeySpeed) == kSpeedFast) {
      setupAbcSpanishMexicanFast();
    } else {
      setupAbcSpanishMexicanSlow();
    }
  } else {
    // English, German and any unknown language share the 26-letter songs.
    if (settings.getInt(kKeySpeed) == kSpeedFast) {
      setupAbcGermanEnglishFast();
    } else {
      setupAbcGermanEnglishSlow();
    }
  }

  char_idx_max = static_cast<int>(list_char.size());
}
