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
// put in their new order once at the end. A hand's shuffle moves every card twice per pass, up
// to 999 passes, so each move is a handful of instructions with no unpredictable branch: a
// mispredicted branch costs more than a move.
using Position = std::uint16_t;

// Several uniform draws below RANGE from one 64-bit number x: multiplying x by RANGE again and
// again peels off one digit at a time (the high word of each product), which together are
// Lemire's bounded draw for the range RANGE^DIGITS. Its exact rejection test (the last low word
// below 2^64 mod RANGE^DIGITS) is made once for all the digits.
template <std::uint64_t DIGIT_RANGE, int DIGITS>
class DigitBatch {
  public:
    static constexpr std::uint64_t RANGE = DIGIT_RANGE;
    static constexpr int COUNT = DIGITS;

    // Fills words * DIGITS digits. The words are worked two at a time: each word's digits form
    // a chain of dependent steps, and two chains side by side keep the processor busy.
    static void Fill(RandomEngine& random, std::uint8_t* digits, std::size_t words) {
        std::size_t word = 0;
        for (; word + 2 <= words; word += 2) {
            std::uint8_t* first = digits + word * DIGITS;
            std::uint8_t* second = first + DIGITS;
            std::uint64_t a = random.Next();
            std::uint64_t b = random.Next();
#pragma GCC unroll 16
            for (int i = 0; i < DIGITS; ++i) {
                first[i] = Peel(a);
                second[i] = Peel(b);
            }
            if (a < THRESHOLD)
                FillOne(random, first);
            if (b < THRESHOLD)
                FillOne(random, second);
        }
        if (word < words)
            FillOne(random, digits + word * DIGITS);
    }

  private:
    static void FillOne(RandomEngine& random, std::uint8_t* digits) {
        for (;;) {
            std::uint64_t fraction = random.Next();
#pragma GCC unroll 16
            for (int i = 0; i < DIGITS; ++i)
                digits[i] = Peel(fraction);
            if (fraction >= THRESHOLD)
                return;
        }
    }

    // One digit: the high word of fraction * RANGE; fraction becomes the low word. One wide
    // multiplication gives both words at once.
    static std::uint8_t Peel(std::uint64_t& fraction) {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(fraction) * RANGE;
        fraction = static_cast<std::uint64_t>(product);
        return static_cast<std::uint8_t>(product >> 64);
    }

    static constexpr std::uint64_t Product() {
        std::uint64_t product = 1;
        for (int i = 0; i < DIGITS; ++i)
            product *= RANGE;
        return product;
    }
    static constexpr std::uint64_t THRESHOLD = (0 - Product()) % Product();
    static_assert(RANGE > 1 && RANGE <= 256 && Product() < (std::uint64_t{1} << 55),
                  "digits of a byte, and rejections rare");
};

// A spread card's two choices from one draw of 0 to 14: where it is taken (draw / 5: 0 the last
// card, 1 the one at (count - 1) / 2, 2 the first) and the pile it goes to (draw % 5).
using SpreadDraws = DigitBatch<3 * Deck::PILES, 14>;

// A gathering draw of 0 to 59 picks one of the piles that still hold cards: 60 is a multiple of
// every count from 1 to 5, so each of them gets the same share of the draws. Picking among the
// piles left gives the same deck as drawing among all five and drawing again on an empty one.
constexpr int GATHER_RANGE = 60;
using GatherDraws = DigitBatch<GATHER_RANGE, 9>;
static_assert(GatherDraws::RANGE == GATHER_RANGE && SpreadDraws::RANGE == 3 * Deck::PILES);

// The tops of the five piles, as places in one array, packed in one register twelve bits each:
// stacking or taking a card is one addition, with no store to wait for.
constexpr unsigned TOP_BITS = 12;
constexpr std::size_t MAX_TOP = (std::size_t{1} << TOP_BITS) - 1;

// Everything a spread card's draw decides, for a deck of even and of odd count: masks that pick
// the card taken (last, middle or first) and the step of each end of the two halves. With an
// even count the halves are equal, and a card taken from the left is replaced by the right
// half's first card; with an odd count the left half is one longer, and a card taken from the
// right is replaced by the left half's last card.
struct SpreadStep {
    std::uint16_t lastMask;
    std::uint16_t middleMask;
    std::uint16_t firstMask;
    std::int8_t leftBegin;
    std::int8_t leftEnd;
    std::int8_t rightBegin;
    std::int8_t rightEnd;
    std::uint8_t moveSlot;  // even count: how far before the left end the moved card goes
    std::uint8_t moves;     // a card crosses between the halves
    std::uint8_t topShift;
};

constexpr SpreadStep StepFor(std::size_t draw, bool odd) {
    const std::size_t where = draw / Deck::PILES;
    const bool last = where == 0;
    const bool middle = where == 1;
    const bool first = where == 2;
    SpreadStep step{};
    step.lastMask = last ? 0xffff : 0;
    step.middleMask = middle ? 0xffff : 0;
    step.firstMask = first ? 0xffff : 0;
    step.topShift = static_cast<std::uint8_t>(TOP_BITS * (draw % Deck::PILES));
    step.leftBegin = first ? 1 : 0;
    if (odd) {
        step.moves = last;
        step.rightBegin = last ? -1 : 0;
        step.rightEnd = last ? -1 : 0;
        step.leftEnd = first ? 0 : -1;
    } else {
        step.moves = !last;
        step.moveSlot = middle ? 1 : 0;
        step.rightBegin = last ? 0 : 1;
        step.rightEnd = last ? -1 : 0;
        step.leftEnd = first ? 1 : 0;
    }
    return step;
}

template <bool ODD>
constexpr auto SPREAD_STEPS = [] {
    std::array<SpreadStep, 3 * Deck::PILES> steps{};
    for (std::size_t draw = 0; draw < steps.size(); ++draw)
        steps[draw] = StepFor(draw, ODD);
    return steps;
}();

// For each count of piles left, the place in the list of those piles that each draw picks.
constexpr auto PLACE_OF_GATHER_DRAW = [] {
    std::array<std::array<std::uint8_t, GATHER_RANGE>, Deck::PILES + 1> place{};
    for (std::size_t left = 1; left <= Deck::PILES; ++left) {
        for (std::size_t draw = 0; draw < GATHER_RANGE; ++draw)
            place[left][draw] = static_cast<std::uint8_t>(draw * left / GATHER_RANGE);
    }
    return place;
}();

template <typename Draws>
std::size_t DrawsFor(std::size_t count) {
    return (count + Draws::COUNT - 1) / Draws::COUNT * Draws::COUNT;
}

class PileShuffle {
  public:
    // Five piles of up to all the cards must fit the packed tops.
    static constexpr std::size_t MAX_CARDS = (MAX_TOP + 1) / Deck::PILES - 1;

    explicit PileShuffle(std::size_t count)
        : _count(count),
          _deck(count),
          _halves(4 * count + 4),
          _piles(Deck::PILES * count + 1),
          _spreadDraws(DrawsFor<SpreadDraws>(count)),
          _gatherDraws(DrawsFor<GatherDraws>(count)) {
        if (count > MAX_CARDS) {
            throw GameException("Failed to shuffle the deck. Total Cards: " +
                                std::to_string(count));
        }
        for (std::size_t i = 0; i < count; ++i)
            _deck[i] = static_cast<Position>(i);
        for (std::size_t pile = 0; pile < Deck::PILES; ++pile)
            _emptyTops |= std::uint64_t{pile * count} << (TOP_BITS * pile);
    }

    void Pass(RandomEngine& random) {
        if (_count == 0)
            return;
        // A local copy stays in a register: the draws are bytes, which the compiler must
        // otherwise assume may overwrite the generator.
        RandomEngine local = random;
        SpreadDraws::Fill(local, _spreadDraws.data(), _spreadDraws.size() / SpreadDraws::COUNT);
        GatherDraws::Fill(local, _gatherDraws.data(), _gatherDraws.size() / GatherDraws::COUNT);
        random = local;
        Spread();
        Gather();
    }

    const Position* Order() const { return _deck.data(); }

  private:
    // The deck being spread lives in two halves so that its first, middle and last cards are
    // all at the ends of a half: the left half holds ceil(n / 2) cards, so the card at
    // (n - 1) / 2 is its last one, and the right half the rest. Which card moves across the
    // halves to keep that balance depends only on where the card was taken and on whether the
    // count is odd, never on the cards, so every end moves by a computed step. The two cards
    // beside the boundary are also kept in registers: they are the ones that move, and reading
    // them back from the slot just written would make every step wait for the one before.
    struct Halves {
        Position* leftBegin;
        Position* leftEnd;
        Position* rightBegin;
        Position* rightEnd;
        Position leftLast;
        Position rightFirst;
        std::uint64_t tops;
    };

    void Spread() {
        const std::size_t leftCount = (_count + 1) / 2;
        Position* const cards = _halves.data();
        Halves h{cards + 1, cards + 1 + leftCount, cards + 2 * _count + 3, nullptr, 0, 0,
                 _emptyTops};
        h.rightEnd = h.rightBegin + (_count - leftCount);
        std::copy(_deck.begin(), _deck.begin() + static_cast<std::ptrdiff_t>(leftCount),
                  h.leftBegin);
        std::copy(_deck.begin() + static_cast<std::ptrdiff_t>(leftCount), _deck.end(),
                  h.rightBegin);
        h.leftLast = h.leftEnd[-1];
        h.rightFirst = h.rightBegin[0];
        const std::uint8_t* draw = _spreadDraws.data();

        std::size_t remaining = _count;
        if (remaining % 2 == 1 && remaining > 1) {
            Take<true>(h, *draw++);
            --remaining;
        }
        for (; remaining > 2; remaining -= 2) {
            Take<false>(h, *draw++);
            Take<true>(h, *draw++);
        }
        if (remaining == 2)
            Take<false>(h, *draw++);
        Stack(h, SPREAD_STEPS<false>[*draw].topShift, h.leftLast);
        _tops = h.tops;
    }

    // The move across the halves is written either way; when not wanted it writes a free slot.
    template <bool ODD>
    void Take(Halves& h, std::uint8_t draw) {
        const SpreadStep& step = SPREAD_STEPS<ODD>[draw];
        const auto card = static_cast<Position>((h.rightEnd[-1] & step.lastMask) |
                                                (h.leftLast & step.middleMask) |
                                                (h.leftBegin[0] & step.firstMask));
        if constexpr (ODD) {
            h.rightBegin[-1] = h.leftLast;
            h.rightFirst = step.moves ? h.leftLast : h.rightFirst;
        } else {
            h.leftEnd[-step.moveSlot] = h.rightFirst;
            h.leftLast = step.moves ? h.rightFirst : h.leftLast;
        }
        h.leftBegin += step.leftBegin;
        h.leftEnd += step.leftEnd;
        h.rightBegin += step.rightBegin;
        h.rightEnd += step.rightEnd;
        if constexpr (ODD)
            h.leftLast = h.leftEnd[-1];
        else
            h.rightFirst = h.rightBegin[0];
        Stack(h, step.topShift, card);
    }

    void Stack(Halves& h, unsigned topShift, Position card) {
        _piles[(h.tops >> topShift) & MAX_TOP] = card;
        h.tops += std::uint64_t{1} << topShift;
    }

    // Piles are drawn among those still holding cards. Their list changes only when a pile runs
    // out, a few times a pass, so each stretch between two such moments draws with a fixed table.
    void Gather() {
        std::array<unsigned, Deck::PILES> withCards{};
        std::size_t piles = 0;
        for (unsigned pile = 0; pile < Deck::PILES; ++pile) {
            withCards[piles] = TOP_BITS * pile;
            piles += ((_tops ^ _emptyTops) >> (TOP_BITS * pile) & MAX_TOP) != 0;
        }
        Position* out = _deck.data();
        const std::uint8_t* draw = _gatherDraws.data();
        std::uint64_t tops = _tops;
        for (; piles > 1; --piles) {
            const auto& placeOf = PLACE_OF_GATHER_DRAW[piles];
            for (;;) {
                const std::size_t place = placeOf[*draw++];
                const unsigned topShift = withCards[place];
                tops -= std::uint64_t{1} << topShift;
                const std::size_t top = (tops >> topShift) & MAX_TOP;
                *out++ = _piles[top];
                if (top == ((_emptyTops >> topShift) & MAX_TOP)) {
                    withCards[place] = withCards[piles - 1];
                    break;
                }
            }
        }
        if (piles == 1) {
            const std::size_t top = (tops >> withCards[0]) & MAX_TOP;
            const std::size_t bottom = (_emptyTops >> withCards[0]) & MAX_TOP;
            std::reverse_copy(_piles.data() + bottom, _piles.data() + top, out);
        }
    }

    std::size_t _count;
    std::vector<Position> _deck;
    std::vector<Position> _halves;
    std::vector<Position> _piles;
    std::vector<std::uint8_t> _spreadDraws;
    std::vector<std::uint8_t> _gatherDraws;
    std::uint64_t _emptyTops = 0;
    std::uint64_t _tops = 0;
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
    RandomEngine& random = Random::Engine();
    for (int pass = 0; pass < passes; ++pass)
        shuffle.Pass(random);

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
