#include "model/Deck.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Uniform draws below RANGE taken DIGITS at a time from one 64-bit number x: multiplying x by
// RANGE again and again peels off one digit at a time (the high word of each product, the low
// word going on), which together are Lemire's bounded draw for the range RANGE^DIGITS. Its exact
// rejection test is on the last low word, x * RANGE^DIGITS mod 2^64, so one multiplication tells
// before any digit is used whether the number is kept.
template <std::uint64_t DIGIT_RANGE, int DIGITS>
class DigitSource {
  public:
    static constexpr int COUNT = DIGITS;

    explicit DigitSource(RandomEngine& random) : _random(random), _range(DIGIT_RANGE) {
        // Left as a constant, the range would turn each peel into a chain of shifts and
        // subtractions on 128 bits instead of one multiplication.
        asm("" : "+r"(_range));
    }

    std::uint64_t Number() {
        for (;;) {
            const std::uint64_t x = _random.Next();
            if (x * Power() >= THRESHOLD)
                return x;
        }
    }

    // One digit: the high word of x * RANGE; x becomes the low word. Each digit waits for the
    // one before, so the low word must go straight from one multiplication to the next: the
    // compiler's 128-bit product sends it through memory on the way.
    std::size_t Peel(std::uint64_t& x) const {
#if defined(__x86_64__)
        std::uint64_t high = 0;
        asm("mulq %[range]" : "+a"(x), "=d"(high) : [range] "r"(_range) : "cc");
        return static_cast<std::size_t>(high);
#else
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(x) * _range;
        x = static_cast<std::uint64_t>(product);
        return static_cast<std::size_t>(product >> 64);
#endif
    }

  private:
    static constexpr std::uint64_t Power() {
        std::uint64_t power = 1;
        for (int i = 0; i < DIGITS; ++i)
            power *= DIGIT_RANGE;
        return power;
    }
    static constexpr std::uint64_t THRESHOLD = (0 - Power()) % Power();
    static_assert(DIGIT_RANGE > 1 && DIGIT_RANGE <= 256 && Power() <= (std::uint64_t{1} << 60),
                  "digits of a byte, and rejections rare");

    RandomEngine& _random;
    std::uint64_t _range;
};

// A spread card's two choices from one draw of 0 to 14: where it is taken (draw / 5: 0 the last
// card, 1 the one at (count - 1) / 2, 2 the first) and the pile it goes to (draw % 5).
using SpreadDigits = DigitSource<3 * Deck::PILES, 14>;

// Each pile has a region of its own in one array, PILE_STRIDE places long; its cards lie in the
// upper half, from PILE_FLOOR up. The tops of the five piles, as places in that array, are
// packed in one register twelve bits each: stacking or taking a card is one addition, with no
// store to wait for, and bit 8 of a place tells whether it holds a card or lies below the floor.
constexpr unsigned TOP_BITS = 12;
constexpr std::uint64_t TOP_MASK = (std::uint64_t{1} << TOP_BITS) - 1;
constexpr std::size_t PILE_STRIDE = 512;
constexpr std::size_t PILE_FLOOR = PILE_STRIDE / 2;
constexpr unsigned FLOOR_BIT = 8;
static_assert(PILE_FLOOR == std::size_t{1} << FLOOR_BIT);
static_assert(Deck::PILES * PILE_STRIDE <= TOP_MASK + 1);

// One in every pile's field, and the floor bit of every field.
constexpr std::uint64_t EVERY_TOP = [] {
    std::uint64_t ones = 0;
    for (unsigned pile = 0; pile < Deck::PILES; ++pile)
        ones |= std::uint64_t{1} << (TOP_BITS * pile);
    return ones;
}();
constexpr std::uint64_t FLOOR_BITS = EVERY_TOP << FLOOR_BIT;

// Gathering draws a pile among those that held cards when the current number was drawn, with a
// draw of 0 to 59 (60 is a multiple of every count of piles) read through the table of that set
// of piles. A pile that runs out during the number's ten draws may still be drawn: that draw
// takes nothing (its place lies below the floor), which is drawing again among the piles that
// still hold cards. The set is looked at only between numbers, which a processor predicts: a
// branch on each card that empties a pile would be mispredicted four times a pass.
using GatherDigits = DigitSource<60, 10>;
// A pile drawn after it ran out goes below its floor by one place a draw.
static_assert(GatherDigits::COUNT < PILE_FLOOR);

// For each set of piles holding cards (bit p for pile p), the field shift of the pile that each
// draw of 0 to 59 picks.
constexpr auto GATHER_SHIFT = [] {
    std::array<std::array<std::uint8_t, 64>, 1U << Deck::PILES> shifts{};
    for (unsigned set = 1; set < shifts.size(); ++set) {
        std::array<unsigned, Deck::PILES> withCards{};
        unsigned count = 0;
        for (unsigned pile = 0; pile < Deck::PILES; ++pile) {
            if ((set >> pile & 1) != 0)
                withCards[count++] = pile;
        }
        for (unsigned draw = 0; draw < 60; ++draw)
            shifts[set][draw] = static_cast<std::uint8_t>(TOP_BITS * withCards[draw * count / 60]);
    }
    return shifts;
}();

// The floor bits of the five fields (bits 8, 20, ..., 56) as the five bits of a set: one
// multiplication moves each to bits 59 to 63, every other product term landing elsewhere.
constexpr std::uint64_t SET_GATHERING_FACTOR = [] {
    std::uint64_t factor = 0;
    for (unsigned pile = 0; pile < Deck::PILES; ++pile)
        factor |= std::uint64_t{1} << (59 - (TOP_BITS - 1) * pile);
    return factor;
}();

std::size_t PilesWithCards(std::uint64_t floorBits) {
    return static_cast<std::size_t>(((floorBits >> FLOOR_BIT) * SET_GATHERING_FACTOR) >> 59);
}

// The deck being spread lives in one array as two halves, left then right, with a gap between
// them where cards were taken from the middle: the left half holds ceil(n / 2) cards, so the
// card at (n - 1) / 2 is its last one, and the first, middle and last cards are all at the end
// of a half. To keep that balance one card crosses the gap after some takes, which depends only
// on where the card was taken and on whether the count is odd, never on the cards, so every end
// moves by a step read from a table. The crossing copy is made after every take: when none is
// due, it copies a card onto the gap or onto itself.
//
// The places of the first card, the middle card, the last card and the right half's first card
// are packed in one register, 16 bits each, so that the card taken is picked by one shift and
// the four ends move by one addition.
constexpr unsigned FIRST_FIELD = 0;
constexpr unsigned MIDDLE_FIELD = 16;
constexpr unsigned LAST_FIELD = 32;
constexpr unsigned RIGHT_BEGIN_FIELD = 48;
constexpr std::uint64_t FIELD_MASK = 0xffff;

struct SpreadSteps {
    std::array<std::uint64_t, 3 * Deck::PILES> ends;          // packed steps of the four ends
    std::array<std::uint64_t, 3 * Deck::PILES> crossingSlot;  // even count: after the middle
    std::array<std::uint64_t, 3 * Deck::PILES> topStep;
    std::array<std::uint8_t, 3 * Deck::PILES> takenField;
    std::array<std::uint8_t, 3 * Deck::PILES> topShift;
};

// With an even count the halves are equal: a card taken from the left is replaced by the right
// half's first card, which lands on the middle's place or after it. With an odd count the left
// half is one longer, and a card taken from the right is replaced by the left half's last card.
constexpr SpreadSteps StepsFor(bool odd) {
    SpreadSteps steps{};
    for (std::size_t draw = 0; draw < 3 * Deck::PILES; ++draw) {
        const std::size_t where = draw / Deck::PILES;
        const bool last = where == 0;
        const bool middle = where == 1;
        const bool first = where == 2;
        const std::int64_t firstStep = first;
        const std::int64_t lastStep = -std::int64_t{last};
        std::int64_t middleStep = 0;
        std::int64_t rightBeginStep = 0;
        if (odd) {
            middleStep = -std::int64_t{!first};
            rightBeginStep = -std::int64_t{last};
        } else {
            middleStep = first;
            rightBeginStep = !last;
            steps.crossingSlot[draw] = !middle;
        }
        // Each field stays at 0 or more, so the borrows of the negative steps cancel out.
        steps.ends[draw] = static_cast<std::uint64_t>(firstStep) << FIRST_FIELD;
        steps.ends[draw] += static_cast<std::uint64_t>(middleStep) << MIDDLE_FIELD;
        steps.ends[draw] += static_cast<std::uint64_t>(lastStep) << LAST_FIELD;
        steps.ends[draw] += static_cast<std::uint64_t>(rightBeginStep) << RIGHT_BEGIN_FIELD;
        steps.takenField[draw] = static_cast<std::uint8_t>(last     ? LAST_FIELD
                                                           : middle ? MIDDLE_FIELD
                                                                    : FIRST_FIELD);
        steps.topShift[draw] = static_cast<std::uint8_t>(TOP_BITS * (draw % Deck::PILES));
        steps.topStep[draw] = std::uint64_t{1} << steps.topShift[draw];
    }
    return steps;
}

// Both kinds in one table, so that a pair of takes reads them from one base address.
constexpr std::array<SpreadSteps, 2> SPREAD_STEPS = {StepsFor(false), StepsFor(true)};

class PileShuffle {
  public:
    // A pile of all the cards must fit above its floor.
    static constexpr std::size_t MAX_CARDS = PILE_STRIDE - PILE_FLOOR;
    // The last pile is turned over this many cards at a time.
    static constexpr std::size_t TURN = 8;

    explicit PileShuffle(std::size_t count)
        : _count(count), _deck(count + TURN), _piles(Deck::PILES * PILE_STRIDE) {
        if (count > MAX_CARDS) {
            throw GameException("Failed to shuffle the deck. Total Cards: " +
                                std::to_string(count));
        }
        for (std::size_t i = 0; i < count; ++i)
            _deck[i] = static_cast<Position>(i);
        for (unsigned pile = 0; pile < Deck::PILES; ++pile)
            _floors |= std::uint64_t{pile * PILE_STRIDE + PILE_FLOOR} << (TOP_BITS * pile);
    }

    void Pass(RandomEngine& random) {
        if (_count == 0)
            return;
        // A local copy stays in a register: the cards and draws are small integers, which the
        // compiler must otherwise assume may overwrite the generator.
        RandomEngine local = random;
        if (_count % 2 == 0)
            Spread<false>(local);
        else
            Spread<true>(local);
        Gather(local);
        random = local;
    }

    const Position* Order() const { return _deck.data(); }

  private:
    struct Halves {
        std::uint64_t ends;  // first, middle, last and the right half's first, packed
        std::uint64_t tops;
        Position* cards;
        Position* piles;
    };

    // Counts alternate between odd and even, so the takes come in pairs of a fixed kind; the
    // card left at the end goes to its pile without being taken. The deck is spread where it
    // lies: gathering writes it anew.
    template <bool ODD_FIRST>
    void Spread(RandomEngine& random) {
        const std::size_t leftCount = (_count + 1) / 2;
        Halves h{(std::uint64_t{leftCount - 1} << MIDDLE_FIELD) |
                     (std::uint64_t{_count - 1} << LAST_FIELD) |
                     (std::uint64_t{leftCount} << RIGHT_BEGIN_FIELD),
                 _floors, _deck.data(), _piles.data()};
        SpreadDigits digits(random);
        std::size_t pairs = (_count - 1) / 2;
        constexpr std::size_t PAIRS_PER_NUMBER = SpreadDigits::COUNT / 2;
        for (; pairs >= PAIRS_PER_NUMBER; pairs -= PAIRS_PER_NUMBER) {
            std::uint64_t x = digits.Number();
#pragma GCC unroll 1
            for (std::size_t i = 0; i < PAIRS_PER_NUMBER; ++i) {
                Take<ODD_FIRST>(h, digits.Peel(x));
                Take<!ODD_FIRST>(h, digits.Peel(x));
            }
        }
        // The pairs left, a single take when the count is even, and the last card's pile.
        std::uint64_t x = digits.Number();
        for (; pairs > 0; --pairs) {
            Take<ODD_FIRST>(h, digits.Peel(x));
            Take<!ODD_FIRST>(h, digits.Peel(x));
        }
        if ((_count - 1) % 2 == 1)
            Take<ODD_FIRST>(h, digits.Peel(x));
        const std::size_t draw = digits.Peel(x);
        Stack(h, SPREAD_STEPS[0], draw, h.cards[(h.ends >> FIRST_FIELD) & FIELD_MASK]);
        _tops = h.tops;
    }

    template <bool ODD>
    static void Take(Halves& h, std::size_t draw) {
        const SpreadSteps& steps = SPREAD_STEPS[ODD];
        const Position card = h.cards[(h.ends >> steps.takenField[draw]) & FIELD_MASK];
        const std::size_t middle = (h.ends >> MIDDLE_FIELD) & FIELD_MASK;
        const std::size_t rightBegin = h.ends >> RIGHT_BEGIN_FIELD;
        if constexpr (ODD)
            h.cards[rightBegin - 1] = h.cards[middle];
        else
            h.cards[middle + steps.crossingSlot[draw]] = h.cards[rightBegin];
        h.ends += steps.ends[draw];
        Stack(h, steps, draw, card);
    }

    static void Stack(Halves& h, const SpreadSteps& steps, std::size_t draw, Position card) {
        h.piles[(h.tops >> steps.topShift[draw]) & TOP_MASK] = card;
        h.tops += steps.topStep[draw];
    }

    // A draw takes the card under its pile's top, whose place says by its floor bit whether it
    // is a card; a draw that takes nothing writes a card that the next draw overwrites. The last
    // pile left is turned over onto the deck at once, TURN cards at a time, the places past the
    // deck's end and below the pile's floor taking what is read for them.
    void Gather(RandomEngine& random) {
        GatherDigits digits(random);
        std::uint64_t tops = _tops;
        std::uint64_t withCards = (tops - EVERY_TOP) & FLOOR_BITS;
        Position* out = _deck.data();
        const Position* piles = _piles.data();
        std::size_t gathered = 0;
        while ((withCards & (withCards - 1)) != 0) {
            const std::uint8_t* shiftOfDraw = GATHER_SHIFT[PilesWithCards(withCards)].data();
            std::uint64_t x = digits.Number();
#pragma GCC unroll 1
            for (int i = 0; i < GatherDigits::COUNT; ++i) {
                const unsigned shift = shiftOfDraw[digits.Peel(x)];
                tops -= std::uint64_t{1} << shift;
                const std::size_t place = (tops >> shift) & TOP_MASK;
                out[gathered] = piles[place];
                gathered += (place >> FLOOR_BIT) & 1;
            }
            withCards = (tops - EVERY_TOP) & FLOOR_BITS;
        }
        if (withCards != 0) {
            const auto shift = static_cast<unsigned>(std::countr_zero(withCards)) - FLOOR_BIT;
            const std::size_t top = (tops >> shift) & TOP_MASK;
            const std::size_t left = top - (shift / TOP_BITS * PILE_STRIDE + PILE_FLOOR);
            for (std::size_t turned = 0; turned < left; turned += TURN) {
#pragma GCC unroll 8
                for (std::size_t i = 0; i < TURN; ++i)
                    out[gathered + turned + i] = piles[top - 1 - turned - i];
            }
        }
    }

    std::size_t _count;
    std::vector<Position> _deck;
    std::vector<Position> _piles;
    std::uint64_t _floors = 0;  // the tops of five empty piles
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
