#pragma once

#include <string_view>

#include "art/Canvas.h"
#include "art/DeckStyle.h"
#include "engine/Image.h"
#include "model/Suit.h"

namespace truco::art {

// Card faces, backs and the store's picture of a deck. Faces carry the value and the suit in
// the top-left corner and, turned round, in the bottom-right one, so a card half covered by
// the hand still reads; the centre holds the pips, one big symbol for an ace, or a framed
// figure for the courts.
class CardPainter {
  public:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 260;
    static constexpr int kPreviewSize = 256;

    // valueOfOrder 4 to 13 (4 5 6 7 Q J K A 2 3).
    static Canvas Face(const DeckStyle& style, Suit suit, int valueOfOrder);
    static Canvas Back(const DeckStyle& style, std::string_view colorName);
    // A back and an ace of the design fanned together.
    static Canvas Preview(const DeckStyle& style, std::string_view colorName);
};

}  // namespace truco::art
