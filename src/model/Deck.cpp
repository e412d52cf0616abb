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

    // One digit: the high word of x * RANGE; x becomes the low word.
    std::size_t Peel(std::uint64_t& x) const {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(x) * _range;
        x = static_cast<std::uint64_t>(product);
        return static_cast<std::size_t>(product >> 64);
    }

    // The digits of `numbers` numbers, two numbers side by side: each number's digits are a
    // chain of dependent multiplications, and two chains keep the processor busy. The loop is
    // kept rolled: unrolled, the compiler merges the byte stores through shifts and ors.
    void Fill(std::uint8_t* digits, std::size_t numbers) {
        std::size_t word = 0;
        for (; word + 2 <= numbers; word += 2) {
            std::uint64_t first = Number();
            std::uint64_t second = Number();
            std::uint8_t* out = digits + word * DIGITS;
#pragma GCC unroll 1
            for (int i = 0; i < DIGITS; ++i) {
                out[i] = static_cast<std::uint8_t>(Peel(first));
                out[i + DIGITS] = static_cast<std::uint8_t>(Peel(second));
            }
        }
        if (word < numbers) {
            std::uint64_t x = Number();
            std::uint8_t* out = digits + word * DIGITS;
#pragma GCC unroll 1
            for (int i = 0; i < DIGITS; ++i)
                out[i] = static_cast<std::uint8_t>(Peel(x));
        }
    }

  private:
    static constexpr std::uint64_t Power() {
        std::uint64_t power = 1;
        for (int i = 0; i < DIGITS; ++i)
            power *= DIGIT_RANGE;
        return power;
    }
    static constexpr std::uint64_t THRESHOLD = (0 - Power()) % Power();
    static_assert(DIGIT_RANGE > 1 && DIGIT_RANGE <= 256 && Power() < (std::uint64_t{1} << 55),
                  "digits of a byte, and rejections rare");

    RandomEngine& _random;
    std::uint64_t _range;
};

// A spread card's two choices from one draw of 0 to 14: where it is taken (draw / 5: 0 the last
// card, 1 the one at (count - 1) / 2, 2 the first) and the pile it goes to (draw % 5).
using SpreadDigits = DigitSource<3 * Deck::PILES, 14>;

// A gathering draw of 0 to 59 picks one of the piles that still hold cards: 60 is a multiple of
// every count from 1 to 5, so each of them gets the same share of the draws. Picking among the
// piles left gives the same deck as drawing among all five and drawing again on an empty one.
constexpr int GATHER_RANGE = 60;
using GatherDigits = DigitSource<GATHER_RANGE, 9>;

// The tops of the five piles, as places in one array, packed in one register twelve bits each:
// stacking or taking a card is one addition, with no store to wait for.
constexpr unsigned TOP_BITS = 12;
constexpr std::uint64_t TOP_MASK = (std::uint64_t{1} << TOP_BITS) - 1;

// For each set of piles that still hold cards (bit p for pile p), the pile each gathering draw
// picks, given as the shift of its top.
constexpr auto TOP_SHIFT_OF_DRAW = [] {
    std::array<std::array<std::uint8_t, GATHER_RANGE>, 1 << Deck::PILES> shifts{};
    for (unsigned set = 1; set < shifts.size(); ++set) {
        std::array<unsigned, Deck::PILES> withCards{};
        unsigned count = 0;
        for (unsigned pile = 0; pile < Deck::PILES; ++pile) {
            if ((set >> pile & 1) != 0)
                withCards[count++] = pile;
        }
        for (unsigned draw = 0; draw < GATHER_RANGE; ++draw)
            shifts[set][draw] =
                static_cast<std::uint8_t>(TOP_BITS * withCards[draw * count / GATHER_RANGE]);
    }
    return shifts;
}();

// The deck being spread lives in one array as two halves, left then right, with a gap between
// them where cards were taken from the middle: the left half holds ceil(n / 2) cards, so the
// card at (n - 1) / 2 is its last one, and the first, middle and last cards are all at the end
// of a half. To keep that balance one card crosses the gap after some takes, which depends only
// on where the card was taken and on whether the count is odd, never on the cards, so every end
// moves by a step read from a table. The crossing copy is made after every take: when none is
// due, it copies a card onto the gap or onto itself.
//
// The first card, the middle card and the last card's places are packed in one register, 16
// bits each, so that the card taken is picked by one shift and the three ends move by one
// addition.
constexpr unsigned FIRST_FIELD = 0;
constexpr unsigned MIDDLE_FIELD = 16;
constexpr unsigned LAST_FIELD = 32;
constexpr std::uint64_t FIELD_MASK = 0xffff;

struct SpreadSteps {
    std::array<std::uint64_t, 3 * Deck::PILES> ends;  // packed steps of first, middle and last
    std::array<std::uint64_t, 3 * Deck::PILES> middle;
    std::array<std::uint64_t, 3 * Deck::PILES> rightBegin;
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
        steps.ends[draw] =
            static_cast<std::uint64_t>(firstStep * (std::int64_t{1} << FIRST_FIELD) +
                                       middleStep * (std::int64_t{1} << MIDDLE_FIELD) +
                                       lastStep * (std::int64_t{1} << LAST_FIELD));
        steps.middle[draw] = static_cast<std::uint64_t>(middleStep);
        steps.rightBegin[draw] = static_cast<std::uint64_t>(rightBeginStep);
        steps.takenField[draw] = static_cast<std::uint8_t>(last     ? LAST_FIELD
                                                           : middle ? MIDDLE_FIELD
                                                                    : FIRST_FIELD);
        steps.topShift[draw] = static_cast<std::uint8_t>(TOP_BITS * (draw % Deck::PILES));
        steps.topStep[draw] = std::uint64_t{1} << steps.topShift[draw];
    }
    return steps;
}

template <bool ODD>
constexpr SpreadSteps SPREAD_STEPS = StepsFor(ODD);

class PileShuffle {
  public:
    // Five piles of up to all the cards must fit the packed tops.
    static constexpr std::size_t MAX_CARDS = (TOP_MASK + 1) / Deck::PILES - 1;

    explicit PileShuffle(std::size_t count)
        : _count(count),
          _deck(count),
          _spread(count + 1),
          _piles(Deck::PILES * count + 1),
          _gatherDigits((count + GatherDigits::COUNT - 1) / GatherDigits::COUNT *
                        GatherDigits::COUNT) {
        if (count > MAX_CARDS) {
            throw GameException("Failed to shuffle the deck. Total Cards: " +
                                std::to_string(count));
        }
        for (std::size_t i = 0; i < count; ++i)
            _deck[i] = static_cast<Position>(i);
        for (unsigned pile = 0; pile < Deck::PILES; ++pile) {
            const unsigned shift = TOP_BITS * pile;
            _emptyTops |= std::uint64_t{pile * count} << shift;
            _bottomAt[shift] = pile * count;
            _topStepAt[shift] = std::uint64_t{1} << shift;
        }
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
        std::uint64_t ends;  // first, middle and last, packed
        std::size_t middle;
        std::size_t rightBegin;
        std::uint64_t tops;
        Position* cards;
        Position* piles;
    };

    // Counts alternate between odd and even, so the takes come in pairs of a fixed kind; the
    // card left at the end goes to its pile without being taken.
    template <bool ODD_FIRST>
    void Spread(RandomEngine& random) {
        std::copy(_deck.begin(), _deck.end(), _spread.begin());
        const std::size_t leftCount = (_count + 1) / 2;
        Halves h{(std::uint64_t{leftCount - 1} << MIDDLE_FIELD) |
                     (std::uint64_t{_count - 1} << LAST_FIELD),
                 leftCount - 1,
                 leftCount,
                 _emptyTops,
                 _spread.data(),
                 _piles.data()};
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
        Stack(h, SPREAD_STEPS<false>, draw, h.cards[h.ends & FIELD_MASK]);
        _tops = h.tops;
    }

    template <bool ODD>
    static void Take(Halves& h, std::size_t draw) {
        const SpreadSteps& steps = SPREAD_STEPS<ODD>;
        const Position card = h.cards[(h.ends >> steps.takenField[draw]) & FIELD_MASK];
        if constexpr (ODD)
            h.cards[h.rightBegin - 1] = h.cards[h.middle];
        else
            h.cards[h.middle + steps.crossingSlot[draw]] = h.cards[h.rightBegin];
        h.ends += steps.ends[draw];
        h.middle += steps.middle[draw];
        h.rightBegin += steps.rightBegin[draw];
        Stack(h, steps, draw, card);
    }

    static void Stack(Halves& h, const SpreadSteps& steps, std::size_t draw, Position card) {
        h.piles[(h.tops >> steps.topShift[draw]) & TOP_MASK] = card;
        h.tops += steps.topStep[draw];
    }

    // Piles are drawn among those still holding cards. Their set changes only when a pile runs
    // out, a few times a pass, so each stretch between two such moments draws with a fixed
    // table; the last pile left is turned over onto the deck at once.
    void Gather(RandomEngine& random) {
        GatherDigits(random).Fill(_gatherDigits.data(), _gatherDigits.size() / GatherDigits::COUNT);
        const std::uint8_t* draw = _gatherDigits.data();
        std::uint64_t tops = _tops;
        unsigned withCards = 0;
        for (unsigned pile = 0; pile < Deck::PILES; ++pile) {
            const bool empty = ((tops ^ _emptyTops) >> (TOP_BITS * pile) & TOP_MASK) == 0;
            withCards |= unsigned{!empty} << pile;
        }
        Position* out = _deck.data();
        const Position* piles = _piles.data();
        while ((withCards & (withCards - 1)) != 0) {
            const auto& shiftOf = TOP_SHIFT_OF_DRAW[withCards];
            unsigned shift = 0;
            std::size_t top = 0;
            do {
                shift = shiftOf[*draw++];
                tops -= _topStepAt[shift];
                top = (tops >> shift) & TOP_MASK;
                *out++ = piles[top];
            } while (top != _bottomAt[shift]);
            withCards &= ~(1U << (shift / TOP_BITS));
        }
        const auto last = static_cast<unsigned>(std::countr_zero(withCards));
        const std::size_t top = (tops >> (TOP_BITS * last)) & TOP_MASK;
        std::reverse_copy(piles + _bottomAt[TOP_BITS * last], piles + top, out);
    }

    std::size_t _count;
    std::vector<Position> _deck;
    std::vector<Position> _spread;
    std::vector<Position> _piles;
    std::vector<std::uint8_t> _gatherDigits;
    std::uint64_t _emptyTops = 0;
    std::uint64_t _tops = 0;
    // By the shift of a pile's top: its bottom place, and one card's step of its top.
    std::array<std::size_t, 64> _bottomAt{};
    std::array<std::uint64_t, 64> _topStepAt{};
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
