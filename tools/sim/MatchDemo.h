#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

namespace truco::sim {

// Plays one whole match between four seats that make random legal moves (cards, calls of
// truco and their answers, hand-of-eleven decisions) and shows every hand's tricks and the
// score. Returns the process exit code.
int MatchDemo(std::ostream& out, std::optional<std::uint64_t> seed, bool cleanDeck);

}  // namespace truco::sim
