#include "model/Deck.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/GameException.h"
#include "model/Random.h"

namespace truco {
namespace {

constexpr std::array SUITS_IN_DECK_ORDER = {Suit::Clubs, Suit::Hearts, Suit::Spades,
                                            Suit::Diamonds};

// The shuffle moves small indices into Cards rather than the cards themselves, so a move costs
// a couple of bytes; the cards are put in their new order once at the end.
using Position = std::uint16_t;

class PileShuffle {
  public:
    explicit PileShuffle(std::size_t count) : _deck(count), _piles{} {
        for (std::size_t i = 0; i < count; ++i)
            _deck[i] = static_cast<Position>(i);
        for (auto& pile : _piles)
            pile.reserve(count);
    }

    void Pass() {
        Spread();
        Gather();
    }

    const std::vector<Position>& Order() const { return _deck; }

  private:
    void Spread() {
        while (!_deck.empty()) {
            const Position card = TakeFromDeck(Random::Range(0, 3));
            _piles[static_cast<std::size_t>(Random::Range(0, Deck::PILES))].push_back(card);
        }
    }

    Position TakeFromDeck(int where) {
        std::size_t index = 0;  // 2: the first card
        if (where == 0)
            index = _deck.size() - 1;
        if (where == 1)
            index = (_deck.size() - 1) / 2;
        const Position card = _deck[index];
        _deck.erase(_deck.begin() + static_cast<std::ptrdiff_t>(index));
        return card;
    }

    void Gather() {
        std::size_t remaining = 0;
        for (const auto& pile : _piles)
            remaining += pile.size();
        while (remaining > 0) {
            auto& pile = _piles[static_cast<std::size_t>(Random::Range(0, Deck::PILES))];
            if (pile.empty())
                continue;  // an empty pile: draw again
            _deck.push_back(pile.back());
            pile.pop_back();
            --remaining;
        }
    }

    std::vector<Position> _deck;
    std::array<std::vector<Position>, Deck::PILES> _piles;
};

}  // namespace

Deck::Deck() {
    Cards.reserve(FULL_DECK);
    for (const Suit suit : SUITS_IN_DECK_ORDER) {
        for (int value = Card::MIN_VALUE; value <= Card::MAX_VALUE; ++value) {
            Cards.emplace_back(Card::IdOf(suit, value), suit, value, value - Card::MIN_VALUE, -1);
        }
    }
}

void Deck::Shuffle(int nTimes) {
    const int passes = nTimes <= 0 ? DEFAULT_PASSES : nTimes;
    PileShuffle shuffle(Cards.size());
    for (int pass = 0; pass < passes; ++pass)
        shuffle.Pass();

    std::vector<Card> shuffled;
    shuffled.reserve(Cards.size());
    for (const Position from : shuffle.Order())
        shuffled.push_back(Cards[from]);
    Cards = std::move(shuffled);
}

void Deck::Cut() {
    const int a = Random::Range(1, FULL_DECK);
    if (Cards.size() != FULL_DECK)
        return;

    // The block above the cut point comes first, turned over; the block below follows.
    std::vector<Card> cut(Cards.rbegin(), Cards.rend() - a);
    cut.insert(cut.end(), Cards.begin(), Cards.begin() + a);
    Cards = std::move(cut);
    if (Cards.size() != FULL_DECK) {
        throw GameException("Failed to cut the deck. Total Cards: " + std::to_string(Cards.size()));
    }
}

std::string Deck::ToString() const {
    std::string text;
    text.reserve(Cards.size() * 3 + Cards.size() / 10);
    for (std::size_t i = 0; i < Cards.size(); ++i) {
        if (i == 10 || i == 20 || i == 30)
            text += '\n';
        text += Cards[i].ToString();
        text += ' ';
    }
    return text;
}

}  // namespace truco
