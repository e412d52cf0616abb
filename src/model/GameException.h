#pragma once

#include <stdexcept>
#include <string>

namespace truco {

// Raised when a rule or a precondition of the game is broken. The message is either an
// English text or a text of the catalog, and the table shows it on its failure panel.
class GameException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace truco
