#include <benchmark/benchmark.h>

#include <array>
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
// Each spread card takes its place (last, middle, first) and its pile from one draw of 0 to 14,
// gathering draws among the piles that still hold cards, the draws of a pass come several from
// one 64-bit number with an exact rejection test, and no step of the spread branches on a draw.
class TightPileShuffle {
  public:
    static constexpr std::size_t CARDS = 40;

    explicit TightPileShuffle(truco::RandomEngine& random) : _random(random) {
        for (std::size_t i = 0; i < CARDS; ++i)
            _deck[i] = static_cast<std::uint8_t>(i);
    }

    void Pass() {
        Draw<15, 14>(_spreadDraws);
        Draw<60, 8>(_gatherDraws);
        Spread();
        Gather();
    }

    const std::array<std::uint8_t, CARDS>& Order() const { return _deck; }

  private:
    // Draws below RANGE, PER_NUMBER from each 64-bit number: the high words of repeated
    // multiplications by RANGE, kept when the last low word passes Lemire's exact test.
    template <std::uint64_t RANGE, std::size_t PER_NUMBER, std::size_t COUNT>
    void Draw(std::array<std::uint8_t, COUNT>& draws) {
        static_assert(COUNT % PER_NUMBER == 0);
        __extension__ using Wide = unsigned __int128;
        constexpr std::uint64_t product = [] {
            std::uint64_t p = 1;
            for (std::size_t i = 0; i < PER_NUMBER; ++i)
                p *= RANGE;
            return p;
        }();
        constexpr std::uint64_t threshold = (0 - product) % product;
        truco::RandomEngine random = _random;
        std::array<std::uint8_t, COUNT> drawn{};
        for (std::size_t first = 0; first < COUNT; first += PER_NUMBER) {
            std::uint64_t low = 0;
            do {
                low = random.Next();
                for (std::size_t i = first; i < first + PER_NUMBER; ++i) {
                    const Wide wide = static_cast<Wide>(low) * RANGE;
                    drawn[i] = static_cast<std::uint8_t>(wide >> 64);
                    low = static_cast<std::uint64_t>(wide);
                }
            } while (low < threshold);
        }
        draws = drawn;
        _random = random;
    }

    static unsigned Mask(bool yes) { return 0U - static_cast<unsigned>(yes); }

    // Left half: ceil(n / 2) cards, so the middle card is its last; right half: the rest.
    void Spread() {
        std::array<std::uint8_t, 2 * CARDS + 2> left{};
        std::array<std::uint8_t, 2 * CARDS + 2> right{};
        std::size_t leftBegin = 1;
        std::size_t leftEnd = leftBegin + CARDS / 2;
        std::size_t rightBegin = CARDS + 1;
        std::size_t rightEnd = rightBegin + CARDS / 2;
        for (std::size_t i = 0; i < CARDS / 2; ++i) {
            left[leftBegin + i] = _deck[i];
            right[rightBegin + i] = _deck[CARDS / 2 + i];
        }
        std::array<std::size_t, 5> heights{};
        for (std::size_t remaining = CARDS; remaining > 0; --remaining) {
            const unsigned draw = _spreadDraws[CARDS - remaining];
            const unsigned where = draw / 5;
            const std::size_t pile = draw % 5;
            const bool fromRight = (where == 0) & (rightEnd > rightBegin);
            const bool fromFront = where == 2;
            const bool fromMiddle = !fromRight & !fromFront;
            const auto card = static_cast<std::uint8_t>((right[rightEnd - 1] & Mask(fromRight)) |
                                                        (left[leftBegin] & Mask(fromFront)) |
                                                        (left[leftEnd - 1] & Mask(fromMiddle)));
            rightEnd -= fromRight;
            leftBegin += fromFront;
            leftEnd -= fromMiddle;

            const auto size = static_cast<std::ptrdiff_t>(leftEnd - leftBegin);
            const auto wanted = static_cast<std::ptrdiff_t>(remaining / 2);
            const bool grow = size < wanted;
            const bool shrink = size > wanted;
            left[leftEnd] = right[rightBegin];
            leftEnd += grow;
            rightBegin += grow;
            right[rightBegin - 1] = left[leftEnd - 1];
            rightBegin -= shrink;
            leftEnd -= shrink;

            _piles[pile][heights[pile]++] = card;
        }
        _heights = heights;
    }

    // Locals, so that storing a card (a byte, which may alias anything) does not make the
    // compiler reload the heights and the list of piles at every step.
    void Gather() {
        std::array<std::size_t, 5> heights = _heights;
        std::array<std::size_t, 5> withCards{};
        std::size_t piles = 0;
        for (std::size_t pile = 0; pile < 5; ++pile) {
            withCards[piles] = pile;
            piles += heights[pile] != 0;
        }
        std::array<std::uint8_t, CARDS> deck{};
        for (std::size_t inDeck = 0; inDeck < CARDS; ++inDeck) {
            const std::size_t place = _gatherDraws[inDeck] * piles / 60;
            const std::size_t pile = withCards[place];
            const std::size_t height = --heights[pile];
            deck[inDeck] = _piles[pile][height];
            // A pile runs out a few times a pass: a branch the processor predicts well, where
            // a computed update would make every card wait for the count of piles.
            if (height == 0) {
                withCards[place] = withCards[piles - 1];
                --piles;
            }
        }
        _deck = deck;
    }

    truco::RandomEngine& _random;
    std::array<std::uint8_t, CARDS + 2> _spreadDraws{};
    std::array<std::uint8_t, CARDS> _gatherDraws{};
    std::array<std::uint8_t, CARDS> _deck{};
    std::array<std::array<std::uint8_t, CARDS>, 5> _piles{};
    std::array<std::size_t, 5> _heights{};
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
