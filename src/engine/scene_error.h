// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene or template file that cannot be used. The loader turns it into one log line that
// names the file, the object path and the field. A NUL from the file is written \0 in the
// message, which what() would otherwise end at.
class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& what) : std::runtime_error(withoutNul(what)) {}

 private:
  static std::string withoutNul(std::string text) {
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 2))
      text.replace(at, 1, "\\0");
    return text;
  }
};

}  // namespace engine
