#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Image.h"

namespace truco::art {

// Every picture the game names, drawn on demand from its sprite path ("Decks/Cards0/Clubs 8",
// "Characters/Ninja", "Icons/eye_on", ...). Nothing is read from disk and nothing is kept:
// each call draws afresh in a few milliseconds, so callers generate a path the first time it
// is shown and keep the result.
class ArtLibrary {
  public:
    // The picture of a path, or nullopt for a path the game does not name.
    static std::optional<engine::Image> Generate(std::string_view path);
    static bool Knows(std::string_view path);
    // Every path Generate answers, sorted.
    static const std::vector<std::string>& AllPaths();
};

}  // namespace truco::art
