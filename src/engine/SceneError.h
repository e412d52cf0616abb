#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene or template file that is missing or cannot be read: the message names the file and
// the place (line and column of a syntax error, or the path of the object at fault).
class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
