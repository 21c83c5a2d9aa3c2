// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// A virtual X server of the test's own, on a display number it picks itself.
class VirtualDisplay {
 public:
  // `open_to_all`: clients of any user may connect (a game run as another user).
  explicit VirtualDisplay(bool open_to_all = false) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x360x24", "-nolisten", "tcp",
               open_to_all ? "-ac" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its number and a line feed once it listens; read until the line ends,
    // the server closes the pipe, or a signal's interruption has been waited out.
    std::string number;
    char part[16];
    while (number.find('\n') == std::string::npos) {
      const ssize_t n = ::read(fds[0], part, sizeof part);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      number.append(part, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (const std::size_t end = number.find('\n'); end != std::string::npos && end > 0) {
      number.resize(end);
      name_ = std::string(1, ':') + number;
    }
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};
