#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene or template file that cannot be used. The loader turns it into one log line that
// names the file, the object path and the field.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
