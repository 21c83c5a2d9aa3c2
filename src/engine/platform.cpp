#include "engine/platform.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

PlatformHooks& hooks() {
  static PlatformHooks h;
  return h;
}

// Days from 1 January of year 1 to the given civil date (proleptic Gregorian).
std::int64_t daysFromYearOne(int year, int month, int day) {
  // Shift so that March is the first month; leap days then fall at the end of a year.
  std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days_from_0000_03_01 = era * 146097 + doe;
  // 0001-01-01 is 306 days after 0000-03-01.
  return days_from_0000_03_01 - 306;
}

std::int64_t systemLocalTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &secs);
#else
  localtime_r(&secs, &local);
#endif
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1000000000LL;
  return ticksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec) +
         (sub < 0 ? sub + 1000000000LL : sub) / 100;
}

std::string environmentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0' && std::string(v) != "C" && std::string(v) != "POSIX") return v;
  }
  return "en";
}

}  // namespace

std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, double second) {
  const std::int64_t days = daysFromYearOne(year, month, day);
  const std::int64_t whole = days * 86400 + hour * 3600 + minute * 60;
  return whole * 10000000LL + static_cast<std::int64_t>(second * 1e7 + 0.5);
}

std::int64_t localDateTimeTicks() {
  return hooks().local_date_time_ticks ? hooks().local_date_time_ticks() : systemLocalTicks();
}

std::string deviceLanguage() {
  return hooks().device_language ? hooks().device_language() : environmentLanguage();
}

std::string appVersionText() {
#ifdef SINGALONG_VERSION_TEXT
  return SINGALONG_VERSION_TEXT;
#else
  return "0.0.0";
#endif
}

void setPlatformHooks(PlatformHooks h) { hooks() = std::move(h); }

const PlatformHooks& platformHooks() { return hooks(); }

}  // namespace engine
