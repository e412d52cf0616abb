#pragma once

#include <stdexcept>
#include <string>

namespace truco {

// A failed exchange with the online database, carrying a text of the catalog.
class ConectionException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace truco
