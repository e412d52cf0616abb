#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/database/RealtimeDatabase.h"

namespace truco::testing_db {

// A database client together with whatever it talks to (nothing, a fault wrapper, a server),
// made fresh for each test and torn down after it.
class DbPairing {
  public:
    virtual ~DbPairing() = default;
    virtual RealtimeDatabase& Database() = 0;
};

struct PairingCase {
    std::string name;
    std::function<std::unique_ptr<DbPairing>()> make;
};

inline void PrintTo(const PairingCase& pairing, std::ostream* out) {
    *out << pairing.name;
}

}  // namespace truco::testing_db
