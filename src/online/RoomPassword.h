#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace truco {

// A private room's password as the room record keeps it: a salted slow hash (argon2id) in its
// standard string form, because every signed-in device can read every room record. Hashing
// costs tens of milliseconds at the interactive cost, so it runs on the request's worker
// thread, never on the main one.
class RoomPassword {
  public:
    struct Cost {
        unsigned long long Operations = 0;
        std::size_t MemoryBytes = 0;
    };

    RoomPassword() = delete;

    // The cost the game uses: the library's interactive limits.
    static Cost Interactive();
    // The least the library allows, for tests.
    static Cost Minimum();

    // Throws std::runtime_error when the library cannot hash (out of memory).
    static std::string Hash(std::string_view password, Cost cost);
    // Exact, case-sensitive comparison of the typed text with the stored hash; a stored text
    // that is no hash matches nothing.
    static bool Verify(std::string_view stored, std::string_view typed);
};

}  // namespace truco
