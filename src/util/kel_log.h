// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Error and message lines for the engine log. The colour markup is part of the text; the log
// viewer renders it. Safe to call from any thread: it keeps no state of its own.
class KelLog {
 public:
  KelLog() = delete;

  // Two lines: the tagged text, then the tag with the current call-stack text.
  static void Error(const std::string& str);
  // One line: the tagged text.
  static void Message(const std::string& str);
  // Reports an index that the caller cannot handle, through Error.
  static void UnsupportedIdx(int idx);
};
