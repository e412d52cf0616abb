#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/Suit.h"

namespace truco::art {

// The sprite paths of the game's pictures, built by the screens and read back by the art
// library: "Decks/<deck>/<Suit> <order>" a card face, "Decks/<deck>/<Colour>" a card back,
// "Decks/<deck>/<deck><Colour>" a deck's picture in the store, "Characters/<name>" an avatar.
class SpritePath {
  public:
    static constexpr std::string_view DECKS = "Decks";
    static constexpr std::string_view CHARACTERS = "Characters";

    // A card face named within its deck: its suit and its ValueOfOrder (4 to 13).
    struct FaceName {
        Suit suit = Suit::NotDefine;
        int valueOfOrder = 0;
    };

    // "Clubs", "Diamonds", "Spades", "Hearts"; "NotDefine" for a card of no suit.
    static std::string_view SuitName(Suit suit);

    // "Clubs 8": the picture name of a card face within its deck.
    static std::string Face(Suit suit, int valueOfOrder);
    // The face of a suit and a value within a deck's name, nullopt for any other text.
    static std::optional<FaceName> ParseFace(std::string_view picture);

    // "Decks/<deck>/<picture>": a face, a back colour, or the deck's name and colour.
    static std::string InDeck(std::string_view deck, std::string_view picture);
    static std::string Avatar(std::string_view name);

    // The picture's name within its group: the part after the last slash ("Clubs 8").
    static std::string_view PictureName(std::string_view path);
};

}  // namespace truco::art
