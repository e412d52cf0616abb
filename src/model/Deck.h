#pragma once

#include <string>
#include <vector>

#include "model/Card.h"

namespace truco {

// The cards of one hand. Dealing takes cards from the end of the list: the last card is the
// top of the deck.
class Deck {
  public:
    static constexpr int FULL_DECK = 40;
    static constexpr int PILES = 5;
    static constexpr int DEFAULT_PASSES = 3;

    // The forty cards: Clubs 4 to 3, Hearts 4 to 3, Spades 4 to 3, Diamonds 4 to 3.
    Deck();

    std::vector<Card> Cards;

    // Pile shuffle: each pass spreads the deck card by card onto five piles (taking the last,
    // the middle or the first card) and gathers it back from piles drawn at random among those
    // that still hold cards. nTimes <= 0 makes 3 passes. The same seed gives the same deck; a
    // deck of more than 256 cards (no game has one) raises GameException.
    void Shuffle(int nTimes);

    // Cuts a forty-card deck once at a random point; any other deck is left as it is.
    void Cut();

    // The text forms in list order, each followed by a blank, ten to a line.
    std::string ToString() const;
};

}  // namespace truco
