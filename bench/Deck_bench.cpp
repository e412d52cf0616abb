#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "model/Deck.h"
#include "model/Random.h"
#include "model/RandomEngine.h"

namespace {

// A hand's shuffle at the most passes the match ever asks for, then the cut.
void ShuffleAndCut(benchmark::State& state) {
    truco::Random::Seed(1);
    for (auto _ : state) {
        truco::Deck deck;
        deck.Shuffle(static_cast<int>(state.range(0)));
        deck.Cut();
        benchmark::DoNotOptimize(deck.Cards.data());
    }
}
BENCHMARK(ShuffleAndCut)->Arg(999)->Arg(350)->Unit(benchmark::kMicrosecond);

// What the same pile shuffle of forty cards costs written tightly on its own, with nothing of
// the deck around it: the yardstick for ShuffleAndCut, so that the two are compared in one run.
// Each spread card takes its place (last, middle, first) and its pile from one draw of 0 to 14;
// gathering draws among the piles that still hold cards; the draws come several from one 64-bit
// number with an exact rejection test; no step of the spread branches on a draw. Everything is
// sized for forty cards at compile time.
class TightPileShuffle {
  public:
    static constexpr std::size_t CARDS = 40;

    explicit TightPileShuffle(truco::RandomEngine& random) : _random(random) {
        for (std::size_t i = 0; i < CARDS; ++i)
            _deck[i] = static_cast<std::uint8_t>(i);
    }

    void Pass() {
        truco::RandomEngine random = _random;
        Spread(random);
        Gather(random);
        _random = random;
    }

    const std::array<std::uint8_t, CARDS>& Order() const { return _deck; }

  private:
    // A number whose first DIGITS digits below RANGE are uniform: Lemire's exact test on the low
    // word that is left after peeling them all, x * RANGE^DIGITS mod 2^64.
    template <std::uint64_t RANGE, int DIGITS>
    static std::uint64_t Number(truco::RandomEngine& random) {
        constexpr std::uint64_t power = [] {
            std::uint64_t p = 1;
            for (int i = 0; i < DIGITS; ++i)
                p *= RANGE;
            return p;
        }();
        constexpr std::uint64_t threshold = (0 - power) % power;
        std::uint64_t x = random.Next();
        while (x * power < threshold)
            x = random.Next();
        return x;
    }

    // A range hidden from the compiler: as a constant, it would turn each digit into shifts and
    // subtractions on 128 bits instead of one multiplication.
    static std::uint64_t Opaque(std::uint64_t range) {
        asm("" : "+r"(range));
        return range;
    }

    // The next digit below range: the high word of x * range, x going on as the low word.
    static std::size_t Peel(std::uint64_t& x, std::uint64_t range) {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(x) * range;
        x = static_cast<std::uint64_t>(product);
        return static_cast<std::size_t>(product >> 64);
    }

    // Eight bits per pile top: five piles of forty cards fit in 200 places.
    static constexpr auto PILE_SHIFT = [] {
        std::array<std::uint8_t, 15> shifts{};
        for (std::size_t draw = 0; draw < shifts.size(); ++draw)
            shifts[draw] = static_cast<std::uint8_t>(8 * (draw % 5));
        return shifts;
    }();

    // One array: the left half from first to middle, a gap, the right half from rightBegin to
    // last. The left half holds ceil(n / 2) cards, so the middle card is its last one; after a
    // take, the card that crosses the gap to keep that balance is copied whether or not one
    // must cross (the copy then lands on the gap or on itself).
    struct Halves {
        std::size_t first = 0;
        std::size_t middle = CARDS / 2 - 1;
        std::size_t rightBegin = CARDS / 2;
        std::size_t last = CARDS - 1;
    };

    template <bool ODD>
    void Take(Halves& h, std::uint64_t& tops, std::size_t draw) {
        const std::size_t fromLast = draw < 5;
        const std::size_t fromFirst = draw >= 10;
        const std::size_t taken = h.middle + ((h.last - h.middle) & (0 - fromLast)) +
                                  ((h.first - h.middle) & (0 - fromFirst));
        const std::uint8_t card = _cards[taken];
        if constexpr (ODD) {
            _cards[h.rightBegin - 1] = _cards[h.middle];
            h.middle -= 1 - fromFirst;
            h.rightBegin -= fromLast;
        } else {
            _cards[h.middle + 1 - (1 - fromLast - fromFirst)] = _cards[h.rightBegin];
            h.middle += fromFirst;
            h.rightBegin += 1 - fromLast;
        }
        h.first += fromFirst;
        h.last -= fromLast;
        _piles[(tops >> PILE_SHIFT[draw]) & 0xff] = card;
        tops += std::uint64_t{1} << PILE_SHIFT[draw];
    }

    void Spread(truco::RandomEngine& random) {
        _cards = _deck;
        Halves h;
        std::uint64_t tops = 0;
        for (std::uint64_t pile = 0; pile < 5; ++pile)
            tops |= (pile * CARDS) << (8 * pile);
        _bottoms = tops;
        const std::uint64_t range = Opaque(15);
        // Forty cards: 19 pairs of takes (even count, then odd), one more take, the last card.
        for (int number = 0; number < 2; ++number) {
            std::uint64_t x = Number<15, 14>(random);
            for (int pair = 0; pair < 7; ++pair) {
                Take<false>(h, tops, Peel(x, range));
                Take<true>(h, tops, Peel(x, range));
            }
        }
        std::uint64_t x = Number<15, 14>(random);
        for (int pair = 0; pair < 5; ++pair) {
            Take<false>(h, tops, Peel(x, range));
            Take<true>(h, tops, Peel(x, range));
        }
        Take<false>(h, tops, Peel(x, range));
        const std::size_t draw = Peel(x, range);
        _piles[(tops >> PILE_SHIFT[draw]) & 0xff] = _cards[h.first];
        _tops = tops + (std::uint64_t{1} << PILE_SHIFT[draw]);
    }

    // For each set of piles still holding cards, the shift of the pile that a draw of 0 to 59
    // picks: 60 is a multiple of every count of piles.
    static constexpr auto SHIFT_OF_DRAW = [] {
        std::array<std::array<std::uint8_t, 60>, 32> shifts{};
        for (unsigned set = 1; set < 32; ++set) {
            std::array<unsigned, 5> withCards{};
            unsigned count = 0;
            for (unsigned pile = 0; pile < 5; ++pile) {
                if ((set >> pile & 1) != 0)
                    withCards[count++] = pile;
            }
            for (unsigned draw = 0; draw < 60; ++draw)
                shifts[set][draw] = static_cast<std::uint8_t>(8 * withCards[draw * count / 60]);
        }
        return shifts;
    }();

    void Gather(truco::RandomEngine& random) {
        const std::uint64_t range = Opaque(60);
        std::array<std::uint8_t, CARDS> draws{};
        for (std::size_t number = 0; number < CARDS / 10; ++number) {
            std::uint64_t x = Number<60, 10>(random);
            for (std::size_t i = 0; i < 10; ++i)
                draws[number * 10 + i] = static_cast<std::uint8_t>(Peel(x, range));
        }
        std::uint64_t tops = _tops;
        unsigned withCards = 0;
        for (unsigned pile = 0; pile < 5; ++pile)
            withCards |= unsigned{((tops ^ _bottoms) >> (8 * pile) & 0xff) != 0} << pile;
        std::size_t gathered = 0;
        while ((withCards & (withCards - 1)) != 0) {
            const auto& shiftOf = SHIFT_OF_DRAW[withCards];
            std::size_t shift = 0;
            std::size_t top = 0;
            do {
                shift = shiftOf[draws[gathered]];
                tops -= std::uint64_t{1} << shift;
                top = (tops >> shift) & 0xff;
                _deck[gathered++] = _piles[top];
            } while (top != shift / 8 * CARDS);
            withCards &= ~(1U << (shift / 8));
        }
        const auto last = static_cast<unsigned>(std::countr_zero(withCards));
        for (std::size_t top = (tops >> (8 * last)) & 0xff; top > last * CARDS;)
            _deck[gathered++] = _piles[--top];
    }

    truco::RandomEngine& _random;
    std::array<std::uint8_t, CARDS> _deck{};
    std::array<std::uint8_t, CARDS> _cards{};
    std::array<std::uint8_t, 5 * CARDS> _piles{};
    std::uint64_t _bottoms = 0;
    std::uint64_t _tops = 0;
};

// The same work as ShuffleAndCut with the yardstick's shuffle: a new deck, the passes, the
// cards put in their new order, the cut.
void ShuffleAndCutYardstick(benchmark::State& state) {
    truco::Random::Seed(1);
    for (auto _ : state) {
        truco::Deck deck;
        TightPileShuffle shuffle(truco::Random::Engine());
        for (int pass = 0; pass < state.range(0); ++pass)
            shuffle.Pass();
        std::vector<truco::Card> shuffled;
        shuffled.reserve(deck.Cards.size());
        for (const std::uint8_t position : shuffle.Order())
            shuffled.push_back(deck.Cards[position]);
        deck.Cards = std::move(shuffled);
        deck.Cut();
        benchmark::DoNotOptimize(deck.Cards.data());
    }
}
BENCHMARK(ShuffleAndCutYardstick)->Arg(999)->Arg(350)->Unit(benchmark::kMicrosecond);

}  // namespace
