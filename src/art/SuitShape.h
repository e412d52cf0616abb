#pragma once

#include "art/Canvas.h"
#include "model/Suit.h"

namespace truco::art {

// The four suit symbols, drawn from curves so they stay crisp at every size. `size` is the
// symbol's height; the symbol is centred on `centre`.
class SuitShape {
  public:
    static void Draw(Canvas& canvas, Suit suit, Vec centre, float size, const Paint& paint);
    // The symbol alone on a transparent canvas just big enough for it, to be stamped many
    // times on one card.
    static Canvas Stamp(Suit suit, float size, Color color);
    static bool IsRed(Suit suit) { return suit == Suit::Hearts || suit == Suit::Diamonds; }
};

}  // namespace truco::art
