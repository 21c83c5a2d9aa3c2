// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// A log line fit to read: every quoted ("…") value longer than kMaxQuotedInLog bytes is cut to
// that length, and the whole line to kMaxLogLine bytes, each cut marked with how much it left out;
// control characters anywhere in it but a last line feed (a line feed, a terminal's escape, a
// NUL) are written as escapes (\n, \x1b, \0), and bytes that are not UTF-8 as \xHH, so a value
// from a file can neither split or forge a line nor drive the terminal.
inline constexpr std::size_t kMaxQuotedInLog = 160;
inline constexpr std::size_t kMaxLogLine = 2000;
std::string readableLogLine(std::string_view line);

// The engine log: one plain line per call (made readable as above), written to stderr and handed to every
// subscriber. Safe to call from any thread; subscribers are called one at a time, on the calling thread.
void log(std::string_view line);

using LogSubscriber = std::function<void(std::string_view line)>;
int subscribeLog(LogSubscriber subscriber);  // returns an id for unsubscribeLog
void unsubscribeLog(int id);

// Whether log lines also go to stderr (tests that expect errors may quiet it).
void setLogToStderr(bool on);

}  // namespace engine
