#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "app/numbers.h"
#include "engine/platform.h"

namespace app {

std::string usage() {
  return "usage: singalong [--headless] [--assets DIR] [--settings FILE] [--language en|es|de]\n"
         "                 [--clock ISO-8601] [--duration SECONDS] [--script FILE] [--autoplay]\n"
         "                 [--trace FILE] [--size WxH] [--scene NAME] [--screenshot SECONDS:FILE]…";
}

namespace {

bool parseSize(const std::string& text, engine::Vec2& out) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  double w = 0.0;
  double h = 0.0;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  if (w < 1.0 || h < 1.0 || w > 16384.0 || h > 16384.0 || w != std::floor(w) || h != std::floor(h))
    return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

}  // namespace

bool parseIsoDateTime(const std::string& text, long long& ticks) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0.0;
  char sep = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &used) < 6)
    return false;
  if (sep != 'T' && sep != ' ') return false;
  std::string rest = text.substr(static_cast<std::size_t>(used));
  if (!rest.empty()) {
    if (rest[0] != ':' || !parseNumber(rest.substr(1), s)) return false;
  }
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s < 0.0 ||
      s >= 60.0) {
    return false;
  }
  ticks = engine::ticksFromCivil(y, mo, d, h, mi, s);
  return true;
}

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      const std::size_t colon = v.find(':');
      double at = 0.0;
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), at) || at < 0.0 ||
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
        error = "--clock takes a local date and time like 2026-12-22T18:30:00, not \"" + v + "\"";
        return false;
      }
      out.clock_ticks = ticks;
    } else if (a == "--duration") {
      if (!value(v)) return false;
      if (!parseNumber(v, out.duration) || out.duration < 0.0) {
        error = "--duration takes a number of seconds, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, out.size)) {
        error = "--size takes WIDTHxHEIGHT in pixels, like 1280x720, not \"" + v + "\"";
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
