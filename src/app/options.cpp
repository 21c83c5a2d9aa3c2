/*
 * Turns the argument list into Options, checking each value's form as it is met and stopping at
 * the first bad one with a message. Numbers go through parseClassicNumber, so the user's locale
 * does not change what is accepted. Dates are read by fixed character positions and become ticks
 * only after the calendar check. Whether a language, scene or file exists is not checked here.
 */
#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "app/classic_number.h"
#include "engine/platform.h"

namespace app {

std::string usage() {
  return "usage: singalong [--headless] [--assets DIR] [--settings FILE] [--language en|es|de]\n"
         "                 [--clock ISO-8601] [--duration SECONDS] [--script FILE] [--autoplay]\n"
         "                 [--trace FILE] [--size WxH] [--scene NAME] [--screenshot SECONDS:FILE]…";
}

namespace {

// Splits at the first x, so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not wholly a number.
bool parseSize(const std::string& text, engine::Vec2& out) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  double w = 0.0;
  double h = 0.0;
  if (!parseClassicNumber(text.substr(0, x), w) || !parseClassicNumber(text.substr(x + 1), h)) return false;
  // Fractions such as 1.5 are refused, and the upper bound keeps the later casts to float and int
  // exact.
  if (w < 1.0 || h < 1.0 || w > kMaxScreenSide || h > kMaxScreenSide || w != std::floor(w) ||
      h != std::floor(h))
    return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

}  // namespace

namespace {

// `count` digits at `at`, as a number; false for anything else (a sign, a space, too few).
bool digits(const std::string& text, std::size_t at, std::size_t count, int& out) {
  // The length is checked before any character is read, so callers may ask for digits past the end
  // of the text. On failure `out` may hold a partial number.
  if (at + count > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// `month` must be 1 to 12, as it indexes the table. By the leap rule 2000 and 2024 have a 29
// February, 1900 does not.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool parseIsoDateTime(const std::string& text, long long& ticks) {
  // YYYY-MM-DDTHH:MM, then optionally :SS with an optional fraction; every field zero-padded.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, whole = 0;
  // The size test comes first so that the fixed positions exist: in "2026-12-22T18:30" the
  // separators sit at 4, 7, 10, 13 and the last digit at 15.
  if (text.size() < 16 || !digits(text, 0, 4, y) || text[4] != '-' || !digits(text, 5, 2, mo) ||
      text[7] != '-' || !digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != ' ') ||
      !digits(text, 11, 2, h) || text[13] != ':' || !digits(text, 14, 2, mi)) {
    return false;
  }
  double s = 0.0;
  if (text.size() > 16) {
    if (text[16] != ':' || !digits(text, 17, 2, whole)) return false;
    s = whole;
    if (text.size() > 19) {
      // A size of 20 means a dot with no digit after it, which is refused.
      if (text[19] != '.' || text.size() == 20) return false;
      double scale = 0.1;
      for (std::size_t i = 20; i < text.size(); ++i, scale /= 10.0) {
        if (text[i] < '0' || text[i] > '9') return false;
        // Each digit counts a tenth of the one before: ".25" adds 2 * 0.1 and then 5 * 0.01.
        s += (text[i] - '0') * scale;
      }
    }
  }
  // The month is tested before daysInMonth uses it. Seconds are tested with the fraction added, so
  // a long fraction that rounds up to 60 is refused too.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s >= 60.0) {
    return false;
  }
  ticks = engine::ticksFromCivil(y, mo, d, h, mi, s);
  return true;
}

// A repeated option overrides the earlier one, except --screenshot, which adds to the list. On
// failure `out` keeps what was parsed before the error.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps `i` past the value so the loop does not read it as an option. The next argument is
    // taken whatever it looks like: "--scene --trace" names a scene "--trace".
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--assets") {
      if (!value(out.assets)) return false;
    } else if (a == "--settings") {
      if (!value(out.settings_file)) return false;
    } else if (a == "--script") {
      if (!value(out.script_file)) return false;
    } else if (a == "--trace") {
      if (!value(out.trace_file)) return false;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      // Only the first colon splits, so the file name may contain more: "2.5:a:b.png" saves
      // "a:b.png" at 2.5 seconds.
      const std::size_t colon = v.find(':');
      double at = 0.0;
      if (colon == std::string::npos || !parseClassicNumber(v.substr(0, colon), at) || at < 0.0 ||
          colon + 1 == v.size()) {
        error = "--screenshot takes SECONDS:FILE, like 2.5:menu.png, not \"" + v + "\"";
        return false;
      }
      out.screenshots.emplace_back(at, v.substr(colon + 1));
    } else if (a == "--language") {
      // Checked against the song catalog once the assets are known.
      if (!value(out.language)) return false;
    } else if (a == "--clock") {
      if (!value(v)) return false;
      long long ticks = 0;
      if (!parseIsoDateTime(v, ticks)) {
        error = "--clock takes a real local date and time like 2026-12-22T18:30:00, not \"" + v + "\"";
        return false;
      }
      out.clock_ticks = ticks;
    } else if (a == "--duration") {
      if (!value(v)) return false;
      // Zero is accepted: a window then runs until it is closed, while a headless run ends before
      // its first frame.
      if (!parseClassicNumber(v, out.duration) || out.duration < 0.0) {
        error = "--duration takes a number of seconds, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, out.size)) {
        error = "--size takes WIDTHxHEIGHT in pixels from 1x1 to " + std::to_string(kMaxScreenSide) + "x" +
                std::to_string(kMaxScreenSide) + ", like 1280x720, not \"" + v + "\"";
        return false;
      }
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace app
