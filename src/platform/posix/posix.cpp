// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define SINGALONG_HAVE_BACKTRACE 1
#endif

namespace platform::posix {

engine::FileStatus readFile(const std::string& path, std::string& out, std::size_t max_bytes) {
  out.clear();
  // Looked at before it is opened: a pipe would block the open or the first read until a
  // writer comes, and a device (the zero device, a terminal) is never opened at all.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? engine::FileStatus::Missing : engine::FileStatus::Unreadable;
  if (!S_ISREG(info.st_mode)) return engine::FileStatus::NotPlain;
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return engine::FileStatus::TooLarge;
  // Non-blocking and without taking a terminal, in case the name has been replaced since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? engine::FileStatus::Missing : engine::FileStatus::Unreadable;
  engine::FileStatus status = engine::FileStatus::Ok;
  if (::fstat(fd, &info) != 0) {
    status = engine::FileStatus::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    status = engine::FileStatus::NotPlain;
  } else if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    status = engine::FileStatus::TooLarge;
  } else {
    // Read in one go into a string of its size (a song is a megabyte), then on to the end in
    // case it has grown since, never past the ceiling.
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) status = engine::FileStatus::Unreadable;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    char tail[64 * 1024];
    while (status == engine::FileStatus::Ok) {
      const ssize_t n = ::read(fd, tail, sizeof tail);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) status = engine::FileStatus::Unreadable;
      if (n <= 0) break;
      if (out.size() + static_cast<std::size_t>(n) > max_bytes)
        status = engine::FileStatus::TooLarge;
      else
        out.append(tail, static_cast<std::size_t>(n));
    }
  }
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (status != engine::FileStatus::Ok) out.clear();
  return status;
}

namespace {

// Opens `path` to be written from its start without waiting: a pipe that nothing reads would
// hold the open, and the game, for good. Blocking again once open, so a pipe that is read takes
// everything written. -1 with the reason in `problem`.
int openToWrite(const std::string& path, std::string& problem) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    problem = errno == ENXIO ? "it is a pipe that nothing reads from" : std::strerror(errno);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::FILE* openForWriting(const std::string& path, std::string& problem) {
  const int fd = openToWrite(path, problem);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "w");
  if (f == nullptr) {
    problem = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& problem) {
  const int fd = openToWrite(path, problem);
  if (fd < 0) return false;
  struct stat info {};
  // Only a plain file is removed after a failed write, never a device or anything else.
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem = std::strerror(n < 0 ? errno : ENOSPC);
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (::close(fd) != 0 && ok) {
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

std::string passwordDatabaseHome() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  int error = 0;
  // A buffer too small says ERANGE: grow it, up to a size no real entry reaches.
  while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (error != 0 || found == nullptr || found->pw_dir == nullptr) return {};
  return found->pw_dir;
}

std::string settingsFolder(const char* xdg_config_home, const char* home,
                           const std::function<std::string()>& password_home) {
  // Only an absolute folder is taken: a relative or empty one would put the file wherever the
  // game happens to be started (the root folder, for a service).
  const auto absolute = [](const std::string& folder) { return !folder.empty() && folder[0] == '/'; };
  if (xdg_config_home != nullptr && absolute(xdg_config_home))
    return std::string(xdg_config_home) + "/singalong";
  if (home != nullptr && absolute(home)) return std::string(home) + "/.config/singalong";
  const std::string from_database = password_home ? password_home() : std::string();
  if (absolute(from_database)) return from_database + "/.config/singalong";
  return {};
}

std::string userSettingsFile(const std::function<std::string()>& password_home) {
  const std::string folder =
      settingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), password_home);
  return folder.empty() ? folder : folder + "/settings.json";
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
