#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine log: one plain line per call, written to stderr and handed to every subscriber.
// Safe to call from any thread; subscribers are called one at a time, on the calling thread.
void log(std::string_view line);

using LogSubscriber = std::function<void(std::string_view line)>;
int subscribeLog(LogSubscriber subscriber);  // returns an id for unsubscribeLog
void unsubscribeLog(int id);

// Whether log lines also go to stderr (tests that expect errors may quiet it).
void setLogToStderr(bool on);

}  // namespace engine
