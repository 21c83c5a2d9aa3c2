#include "platform/posix/posix.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define SINGALONG_HAVE_BACKTRACE 1
#endif

namespace platform::posix {

engine::FileStatus readFile(const std::string& path, std::string& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr)
    return errno == ENOENT || errno == ENOTDIR ? engine::FileStatus::Missing : engine::FileStatus::Unreadable;
  // A plain file is read in one go into a string of its size, not grown piece by piece (a song
  // is a megabyte); whatever it has gained since is read on after.
  struct stat info {};
  if (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    out.resize(static_cast<std::size_t>(info.st_size));
    out.resize(std::fread(out.data(), 1, out.size(), f));
  }
  char buffer[64 * 1024];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    out.clear();
    return engine::FileStatus::Unreadable;
  }
  return engine::FileStatus::Ok;
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& problem) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    problem = std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Only a plain file is removed after a failed write, never a device or anything else.
  const bool plain = ::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  if (!ok) problem = std::strerror(errno);
  if (std::fclose(f) != 0 && ok) {
    problem = std::strerror(errno);
    ok = false;
  }
  if (!ok && plain) std::remove(path.c_str());
  return ok;
}

std::int64_t localDateTimeTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1000000000LL;
  return engine::ticksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                local.tm_min, local.tm_sec) +
         (sub < 0 ? sub + 1000000000LL : sub) / 100;
}

std::string environmentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0' && std::string(v) != "C" && std::string(v) != "POSIX") return v;
  }
  return "en";
}

std::string callStack() {
#ifdef SINGALONG_HAVE_BACKTRACE
  void* frames[32];
  const int n = backtrace(frames, 32);
  char** names = backtrace_symbols(frames, n);
  std::string text;
  // Skip this function and the platform's call-stack entry point.
  for (int i = 2; i < n; ++i) {
    text += names != nullptr ? names[i] : "?";
    if (i + 1 < n) text += " <- ";
  }
  std::free(names);
  return text;
#else
  return "(no call stack on this platform)";
#endif
}

std::string userSettingsFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return std::string(xdg) + "/singalong/settings.json";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.config/singalong/settings.json";
}

std::string storeFile(const std::string& settings_file, const std::string& store) {
  if (store == engine::kSettingsStore) return settings_file;
  const std::size_t slash = settings_file.find_last_of('/');
  const std::size_t dot = settings_file.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  if (!has_extension) return settings_file + "." + store;
  return settings_file.substr(0, dot) + "." + store + settings_file.substr(dot);
}

}  // namespace platform::posix
