// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::recursive_mutex mutex;
  std::vector<std::pair<int, LogSubscriber>> subscribers;
  int next_id = 1;
  bool to_stderr = true;
};

LogState& state() {
  static LogState s;
  return s;
}

// The length of `text` cut to at most `max` bytes, not splitting a UTF-8 character.
std::size_t cutAt(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

std::string leftOut(std::size_t bytes) { return "…(" + std::to_string(bytes) + " more bytes)"; }

// The length of the well-formed UTF-8 character at the start of `text`, or 0.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t n = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return n;
}

// A C1 control character (U+0080 to U+009F): some terminals act on them as on escapes.
bool isC1(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

// Whether `text` holds anything that would split the line or that a terminal would act on:
// control characters (C0, DEL and C1) and bytes that are not UTF-8.
bool needsEscaping(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = utf8Length(text.substr(i));
    if (n == 0 || isC1(text, i)) return true;
    i += n;
  }
  return false;
}

// Appends `text` with every control character written as an escape (\n, \t, \0, \x1b, \u009b)
// and every byte that is not UTF-8 as \xHH.
void appendEscaped(std::string& out, std::string_view text) {
  static const char* const kHex = "0123456789abcdef";
  const auto hex = [&](const char* prefix, unsigned value) {
    out += prefix;
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x80) {
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c == '\t') {
        out += "\\t";
      } else if (c == '\0') {
        out += "\\0";
      } else {
        hex("\\x", c);
      }
      ++i;
    } else if (const std::size_t n = utf8Length(text.substr(i)); n == 0) {
      hex("\\x", c);
      ++i;
    } else if (isC1(text, i)) {
      hex("\\u00", static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
}

}  // namespace

std::string readableLogLine(std::string_view line) {
  // A line may end with its line feed (the log writes one after any line without it).
  const bool ends_line = !line.empty() && line.back() == '\n';
  if (ends_line) line.remove_suffix(1);
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t open = line.find('"', i);
    if (open == std::string_view::npos) {
      appendEscaped(out, line.substr(i));
      break;
    }
    appendEscaped(out, line.substr(i, open + 1 - i));
    std::size_t close = line.find('"', open + 1);
    const bool closed = close != std::string_view::npos;
    if (!closed) close = line.size();
    const std::string_view value = line.substr(open + 1, close - open - 1);
    const std::size_t keep = cutAt(value, kMaxQuotedInLog);
    appendEscaped(out, value.substr(0, keep));
    if (keep < value.size()) out += leftOut(value.size() - keep);
    if (closed) out += '"';
    i = close + 1;
  }
  if (out.size() > kMaxLogLine) {
    const std::size_t keep = cutAt(out, kMaxLogLine);
    const std::size_t dropped = out.size() - keep;
    out.resize(keep);
    out += leftOut(dropped);
  }
  if (ends_line) out += '\n';
  return out;
}

void log(std::string_view raw) {
  // Most lines are short and plain: only those that may need a cut or an escape are rewritten.
  const std::string_view body = !raw.empty() && raw.back() == '\n' ? raw.substr(0, raw.size() - 1) : raw;
  const bool rewrite = raw.size() > kMaxQuotedInLog || needsEscaping(body);
  const std::string readable = rewrite ? readableLogLine(raw) : std::string();
  const std::string_view line = rewrite ? std::string_view(readable) : raw;
  LogState& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (s.to_stderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  for (auto& [id, subscriber] : s.subscribers) subscriber(line);
}

int subscribeLog(LogSubscriber subscriber) {
  LogState& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  int id = s.next_id++;
  s.subscribers.emplace_back(id, std::move(subscriber));
  return id;
}

void unsubscribeLog(int id) {
  LogState& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  std::erase_if(s.subscribers, [id](const auto& entry) { return entry.first == id; });
}

void setLogToStderr(bool on) {
  LogState& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.to_stderr = on;
}

}  // namespace engine
