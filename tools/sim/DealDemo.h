#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

namespace truco::sim {

// Shuffles, cuts and deals three cards to each of four seats, turns the next card and shows
// the hands with the trumps they hold. Returns the process exit code.
int DealDemo(std::ostream& out, std::optional<std::uint64_t> seed, bool cleanDeck);

}  // namespace truco::sim
