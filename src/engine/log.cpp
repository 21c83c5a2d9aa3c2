#include "engine/log.h"

#include <cstdio>
#include <mutex>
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

}  // namespace

void log(std::string_view line) {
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
