#pragma once

#include <string>

namespace truco::server {

// Keys for children added by POST: the time in milliseconds in 8 characters, then 12 more
// that are random per server start and count up within a millisecond, all from an alphabet in
// byte order, so keys sort in the order they were made and two servers never make the same.
class NodeKeys {
  public:
    static std::string Next();
};

}  // namespace truco::server
