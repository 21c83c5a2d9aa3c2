#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Facts the game reads from the platform. Backends install the real sources; tests and the
// headless runner inject fixed values so runs are reproducible.

// Local date and time as 100-nanosecond ticks since midnight of 1 January of year 1.
std::int64_t localDateTimeTicks();

// Device language as an ISO-like code ("en", "es-MX", "de-DE", ...).
std::string deviceLanguage();

// App version text, fixed by the build.
std::string appVersionText();

struct PlatformHooks {
  std::function<std::int64_t()> local_date_time_ticks;
  std::function<std::string()> device_language;
  std::function<std::string()> call_stack_text;
};

// Replaces the platform's sources; an empty function keeps the built-in default.
void setPlatformHooks(PlatformHooks hooks);
const PlatformHooks& platformHooks();

// 100-ns ticks of a civil local date and time (proleptic Gregorian calendar).
std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, double second);

}  // namespace engine
