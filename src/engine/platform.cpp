// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

std::atomic<Platform*> g_platform{nullptr};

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

}  // namespace

Platform* currentPlatform() { return g_platform.load(std::memory_order_acquire); }

void setCurrentPlatform(Platform* platform) { g_platform.store(platform, std::memory_order_release); }

std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, double second) {
  const std::int64_t days = daysFromYearOne(year, month, day);
  const std::int64_t whole = days * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60;
  // The nearest tick, below zero as above it (adding a half and truncating rounds negative
  // seconds toward zero).
  return whole * 10000000LL + std::llround(second * 1e7);
}

std::int64_t localDateTimeTicks() {
  if (const Platform* p = currentPlatform()) return p->localDateTimeTicks();
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return ticksFromCivil(1970, 1, 1, 0, 0, 0) +
         std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100;
}

std::string deviceLanguage() {
  const Platform* p = currentPlatform();
  return p ? p->deviceLanguage() : std::string("en");
}

bool platformHasThreads() {
  const Platform* p = currentPlatform();
  return p == nullptr || p->hasThreads();
}

std::string callStackText() {
  const Platform* p = currentPlatform();
  if (p == nullptr) return "(no call stack on this platform)";
  // One frame a line on some platforms (the browser's): joined, so the text stays one log line.
  const std::string frames = p->callStack();
  std::string text;
  std::string_view rest = frames;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view frame = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t first = frame.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    frame = frame.substr(first, frame.find_last_not_of(" \t\r") + 1 - first);
    if (!text.empty()) text += " <- ";
    text += frame;
  }
  return text;
}

std::string appVersionText() {
#ifdef SINGALONG_VERSION_TEXT
  return SINGALONG_VERSION_TEXT;
#else
  return "0.0.0";
#endif
}

}  // namespace engine
