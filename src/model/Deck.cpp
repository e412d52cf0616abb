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

// The shuffle moves small indices into Cards rather than the cards themselves; the cards are
// put in their new order once at the end. A hand's shuffle makes about 140,000 draws and 80,000
// moves, so every step below is written without unpredictable branches: a mispredicted branch
// costs more than a draw.
using Position = std::uint16_t;

class PileShuffle {
  public:
    explicit PileShuffle(std::size_t count)
        : _count(count),
          _deck(count + 1),
          _left(2 * count + 2),
          _right(2 * count + 2),
          _piles(Deck::PILES * (count + 1)),
          _random(Random::Engine()) {
        for (std::size_t i = 0; i < count; ++i)
            _deck[i] = static_cast<Position>(i);
    }

    void Pass() {
        Spread();
        Gather();
    }

    const Position* Order() const { return _deck.data(); }

  private:
    // The deck being spread is split in two halves so that its first, middle and last cards are
    // all at the ends of a half: the left half holds ceil(n / 2) cards, so the card at (n - 1) / 2
    // is its last one; the right half holds the rest. Taking a card is followed by moving one
    // card across the halves when needed to keep that balance.
    void Spread() {
        Position* left =
            _left.data() + 1;  // left[-1] exists: read (and ignored) once the half is empty
        Position* right = _right.data();
        const std::size_t leftSize = (_count + 1) / 2;
        std::copy(_deck.data(), _deck.data() + leftSize, left);
        std::size_t leftBegin = 0;
        std::size_t leftEnd = leftSize;
        std::size_t rightBegin = _count + 1;
        std::size_t rightEnd = rightBegin + (_count - leftSize);
        std::copy(_deck.data() + leftSize, _deck.data() + _count, right + rightBegin);
        RandomEngine random = _random;  // a local copy stays in registers through the loop

        for (std::size_t remaining = _count; remaining > 0; --remaining) {
            // 0 takes the last card, 1 the one at (count - 1) / 2, 2 the first. With one card
            // left the three are the same card, the last of the left half.
            const int where = random.Range(0, 3);
            const bool fromRight = (where == 0) & (rightEnd > rightBegin);
            const bool first = where == 2;
            const Position rightCard = right[rightEnd - 1];
            const Position leftCard = left[first ? leftBegin : leftEnd - 1];
            const Position card = fromRight ? rightCard : leftCard;
            rightEnd -= fromRight;
            leftBegin += first;
            leftEnd -= !first & !fromRight;

            // Both moves are written either way; the one not wanted writes a free slot.
            const auto size = static_cast<std::ptrdiff_t>(leftEnd - leftBegin);
            const auto wanted =
                static_cast<std::ptrdiff_t>(remaining / 2);  // ceil((remaining - 1) / 2)
            const bool grow = size < wanted;
            const bool shrink = size > wanted;
            const Position rightFront = right[rightBegin];
            const Position leftBack = left[leftEnd - 1];
            left[leftEnd] = rightFront;
            leftEnd += grow;
            rightBegin += grow;
            right[rightBegin - 1] = leftBack;
            rightBegin -= shrink;
            leftEnd -= shrink;

            const auto pile = static_cast<std::size_t>(random.Range(0, Deck::PILES));
            _piles[pile * (_count + 1) + _inPile[pile]++] = card;
        }
        _random = random;
    }

    void Gather() {
        std::size_t inDeck = 0;
        RandomEngine random = _random;
        while (inDeck < _count) {
            const auto pile = static_cast<std::size_t>(random.Range(0, Deck::PILES));
            const std::size_t height = _inPile[pile];
            const bool hasCard = height != 0;  // an empty pile: draw again
            _deck[inDeck] = _piles[pile * (_count + 1) + height - hasCard];
            inDeck += hasCard;
            _inPile[pile] = height - hasCard;
        }
        _random = random;
    }

    std::size_t _count;
    std::vector<Position> _deck;
    std::vector<Position> _left;
    std::vector<Position> _right;
    std::vector<Position> _piles;
    std::array<std::size_t, Deck::PILES> _inPile{};
    RandomEngine& _random;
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
    const Position* order = shuffle.Order();
    for (std::size_t i = 0; i < Cards.size(); ++i)
        shuffled.push_back(Cards[order[i]]);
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
