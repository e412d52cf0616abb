#pragma once

#include <string_view>

namespace truco {

// Names are typed by players in any of the game's languages, so their length is counted
// in characters (UTF-8 code points), not bytes.
class TextLength {
  public:
    // A byte that does not continue a valid sequence counts as one character.
    static int Characters(std::string_view text);

    // The longest prefix of at most maxCharacters characters; never cuts a sequence.
    static std::string_view Prefix(std::string_view text, int maxCharacters);
};

}  // namespace truco
