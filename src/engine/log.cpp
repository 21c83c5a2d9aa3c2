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

}  // namespace

std::string readableLogLine(std::string_view line) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t open = line.find('"', i);
    if (open == std::string_view::npos) {
      out.append(line.substr(i));
      break;
    }
    out.append(line.substr(i, open + 1 - i));
    std::size_t close = line.find('"', open + 1);
    const bool closed = close != std::string_view::npos;
    if (!closed) close = line.size();
    const std::string_view value = line.substr(open + 1, close - open - 1);
    const std::size_t keep = cutAt(value, kMaxQuotedInLog);
    out.append(value.substr(0, keep));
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
  return out;
}

void log(std::string_view raw) {
  const bool long_line = raw.size() > kMaxQuotedInLog;
  const std::string readable = long_line ? readableLogLine(raw) : std::string();
  const std::string_view line = long_line ? std::string_view(readable) : raw;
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
