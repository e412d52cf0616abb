#include "model/Deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "model/GameException.h"
#include "model/Random.h"

namespace truco {
namespace {

std::vector<int> Ids(const Deck& deck) {
    std::vector<int> ids;
    for (const auto& card : deck.Cards)
        ids.push_back(card.Id());
    return ids;
}

TEST(Deck, NewDeckListsClubsHeartsSpadesDiamonds) {
    const Deck deck;
    const std::string text = deck.ToString();
    EXPECT_EQ(text.substr(0, 31), "C4 C5 C6 C7 CQ CJ CK CA C2 C3 \n");
    EXPECT_EQ(text,
              "C4 C5 C6 C7 CQ CJ CK CA C2 C3 \n"
              "H4 H5 H6 H7 HQ HJ HK HA H2 H3 \n"
              "S4 S5 S6 S7 SQ SJ SK SA S2 S3 \n"
              "D4 D5 D6 D7 DQ DJ DK DA D2 D3 ");
    for (std::size_t i = 0; i < deck.Cards.size(); ++i) {
        EXPECT_EQ(deck.Cards[i].Id(), static_cast<int>(i) + 1);
        EXPECT_EQ(deck.Cards[i].Points(), deck.Cards[i].ValueOfOrder() - 4);
        EXPECT_EQ(deck.Cards[i].Owner, -1);
    }
}

TEST(Deck, ShuffleKeepsEveryCardOnce) {
    Random::Seed(7);
    for (const int passes : {-5, 0, 1, 3, 999}) {
        Deck deck;
        deck.Shuffle(passes);
        auto ids = Ids(deck);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, Ids(Deck())) << passes << " passes";
    }
}

// The pile shuffle written the plain way, card by card: five piles, a draw of 0 to 2 for where
// each card is taken and one of 0 to 4 for its pile, and gathering draws among all five piles,
// drawing again on an empty one. middleOf says which card is the middle one, so that a slightly
// wrong procedure can be written with it too.
std::vector<int> PlainPileShuffle(
    std::vector<int> deck, int passes,
    std::size_t (*middleOf)(std::size_t) = [](std::size_t size) { return (size - 1) / 2; }) {
    std::array<std::vector<int>, 5> piles;
    for (int pass = 0; pass < passes; ++pass) {
        while (!deck.empty()) {
            const int where = Random::Range(0, 3);
            const std::size_t index = where == 0 ? deck.size() - 1
                                      : where == 1
                                          ? std::min(middleOf(deck.size()), deck.size() - 1)
                                          : 0;
            const int card = deck[index];
            deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(index));
            piles[static_cast<std::size_t>(Random::Range(0, 5))].push_back(card);
        }
        auto remaining = [&] {
            return std::any_of(piles.begin(), piles.end(), [](auto& p) { return !p.empty(); });
        };
        while (remaining()) {
            auto& pile = piles[static_cast<std::size_t>(Random::Range(0, 5))];
            if (pile.empty())
                continue;
            deck.push_back(pile.back());
            pile.pop_back();
        }
    }
    return deck;
}

// How often card i ended at place j, over many shuffles.
using PlaceTable = std::vector<std::vector<int>>;

template <typename ShuffleIds>
PlaceTable Places(std::size_t cards, int shuffles, ShuffleIds shuffle) {
    PlaceTable table(cards, std::vector<int>(cards));
    std::vector<int> ids(cards);
    for (std::size_t i = 0; i < cards; ++i)
        ids[i] = static_cast<int>(i);
    for (int s = 0; s < shuffles; ++s) {
        const std::vector<int> order = shuffle(ids);
        for (std::size_t place = 0; place < order.size(); ++place)
            ++table[static_cast<std::size_t>(order[place])][place];
    }
    return table;
}

// Chi-square of two samples of the same size: each cell that either sample reached adds
// (a - b)^2 / (a + b), which has mean 1 and variance 2 - 2 / (a + b) when both samples come
// from one distribution. The result is how many standard deviations the sum lies above that.
double ChiSquareExcess(const PlaceTable& a, const PlaceTable& b) {
    double chiSquare = 0;
    double mean = 0;
    double variance = 0;
    for (std::size_t card = 0; card < a.size(); ++card) {
        for (std::size_t place = 0; place < a.size(); ++place) {
            const double n = a[card][place] + b[card][place];
            if (n == 0)
                continue;
            const double d = a[card][place] - b[card][place];
            chiSquare += d * d / n;
            mean += 1;
            variance += 2 - 2 / n;
        }
    }
    return (chiSquare - mean) / std::sqrt(variance);
}

std::vector<int> DeckShuffle(const std::vector<int>& ids, int passes) {
    Deck deck;
    deck.Cards.resize(ids.size(), deck.Cards.front());
    for (std::size_t i = 0; i < ids.size(); ++i)
        deck.Cards[i].Owner = ids[i];  // Owner carries the card's starting place through
    deck.Shuffle(passes);
    std::vector<int> order;
    for (const auto& card : deck.Cards)
        order.push_back(card.Owner);
    return order;
}

// The deck's shuffle is written for speed and draws differently from the plain procedure, so
// the two are compared by what they make: where each card ends, after one, two and three
// passes (the first passes show the most structure), for the full deck, the clean deck and
// tiny ones.
TEST(Deck, ShufflePlacesCardsLikeThePlainPileShuffle) {
    // Small decks are cheap, and their differences show only in many shuffles.
    struct Case {
        std::size_t cards;
        int passes;
        int shuffles;
    };
    for (const auto c : {Case{40, 1, 6000}, Case{40, 2, 6000}, Case{40, 3, 6000},
                         Case{24, 1, 20000}, Case{24, 2, 6000}, Case{7, 1, 40000},
                         Case{3, 1, 20000}, Case{2, 2, 20000}, Case{1, 3, 1000}}) {
        Random::Seed(c.cards * 1000 + static_cast<std::uint64_t>(c.passes));
        const auto plain = Places(c.cards, c.shuffles, [&](const std::vector<int>& ids) {
            return PlainPileShuffle(ids, c.passes);
        });
        const auto fast = Places(c.cards, c.shuffles, [&](const std::vector<int>& ids) {
            return DeckShuffle(ids, c.passes);
        });
        EXPECT_LT(ChiSquareExcess(plain, fast), 5.0)
            << c.cards << " cards, " << c.passes << " passes";
    }
}

// The comparison above must be able to fail: taking the card just after the middle instead of
// the middle one is told apart after a pass.
TEST(Deck, PlaceComparisonTellsASlightlyWrongShuffleApart) {
    constexpr int SHUFFLES = 6000;
    Random::Seed(77);
    const auto plain =
        Places(40, SHUFFLES, [](const std::vector<int>& ids) { return PlainPileShuffle(ids, 1); });
    const auto offByOne = Places(40, SHUFFLES, [](const std::vector<int>& ids) {
        return PlainPileShuffle(ids, 1, [](std::size_t size) { return size / 2; });
    });
    std::printf("off z=%.2f\n", ChiSquareExcess(plain, offByOne));
    EXPECT_GT(ChiSquareExcess(plain, offByOne), 10.0);
}

// Every pile has room for the whole deck, up to 256 cards; a larger deck is refused.
TEST(Deck, ShuffleOfTheLargestDeckKeepsEveryCardAndALargerOneIsRefused) {
    Random::Seed(256);
    std::vector<int> ids(256);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<int>(i);
    std::vector<int> order = DeckShuffle(ids, 3);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, ids);

    Deck deck;
    deck.Cards.resize(257, deck.Cards.front());
    EXPECT_THROW(deck.Shuffle(1), GameException);
}

TEST(Deck, ShuffleOfZeroPassesIsThreePasses) {
    Random::Seed(42);
    Deck zero;
    zero.Shuffle(0);
    Random::Seed(42);
    Deck three;
    three.Shuffle(3);
    EXPECT_EQ(Ids(zero), Ids(three));
}

TEST(Deck, SameSeedReplaysTheSameShuffle) {
    Random::Seed(2024);
    Deck first;
    first.Shuffle(500);
    first.Cut();
    Random::Seed(2024);
    Deck second;
    second.Shuffle(500);
    second.Cut();
    EXPECT_EQ(Ids(first), Ids(second));
}

// Over many shuffles each card must land on each position about equally often; the bound is
// generous (the 99.99th percentile of chi-square with 39 degrees of freedom is about 80).
TEST(Deck, ShuffledPositionsAreSpreadEvenly) {
    constexpr int SHUFFLES = 10000;
    Random::Seed(12345);
    std::array<std::array<int, 40>, 40> seen{};
    for (int s = 0; s < SHUFFLES; ++s) {
        Deck deck;
        deck.Shuffle(3);
        for (std::size_t position = 0; position < 40; ++position) {
            ++seen[static_cast<std::size_t>(deck.Cards[position].Id() - 1)][position];
        }
    }
    const double expected = SHUFFLES / 40.0;
    for (std::size_t card = 0; card < 40; ++card) {
        double chiSquare = 0;
        for (const int count : seen[card])
            chiSquare += (count - expected) * (count - expected) / expected;
        EXPECT_LT(chiSquare, 90.0) << "card id " << card + 1;
    }
}

TEST(Deck, TenThousandDealsAreAllDifferent) {
    Random::SeedFromDevice();
    std::set<std::vector<int>> deals;
    for (int s = 0; s < 10000; ++s) {
        Deck deck;
        deck.Shuffle(3);
        deck.Cut();
        // The twelve cards dealt and the turned card come from the top of the deck.
        std::vector<int> deal;
        for (std::size_t i = 0; i < 13; ++i)
            deal.push_back(deck.Cards[deck.Cards.size() - 1 - i].Id());
        deals.insert(deal);
    }
    EXPECT_EQ(deals.size(), 10000U);
}

TEST(Deck, CutLeavesACleanDeckAsItIs) {
    Deck deck;
    deck.Cards.erase(std::remove_if(deck.Cards.begin(), deck.Cards.end(),
                                    [](const Card& c) { return c.ValueOfOrder() < 8; }),
                     deck.Cards.end());
    ASSERT_EQ(deck.Cards.size(), 24U);
    const auto before = Ids(deck);
    for (int i = 0; i < 50; ++i)
        deck.Cut();
    EXPECT_EQ(Ids(deck), before);
}

TEST(Deck, CutTurnsTheUpperBlockOverAndPutsItFirst) {
    // Find a seed whose cut point is 1 by replaying the draw, then cut with that seed.
    for (std::uint64_t seed = 0;; ++seed) {
        Random::Seed(seed);
        if (Random::Range(1, 40) != 1)
            continue;
        Random::Seed(seed);
        Deck deck;
        deck.Cut();
        std::vector<int> expected;
        for (int id = 40; id >= 2; --id)
            expected.push_back(id);
        expected.push_back(1);
        EXPECT_EQ(Ids(deck), expected);
        break;
    }
    Random::Seed(99);
    const int a = Random::Range(1, 40);
    Random::Seed(99);
    Deck deck;
    deck.Cut();
    ASSERT_EQ(deck.Cards.size(), 40U);
    EXPECT_EQ(deck.Cards.front().Id(), 40);
    EXPECT_EQ(deck.Cards[static_cast<std::size_t>(39 - a)].Id(), a + 1);
    EXPECT_EQ(deck.Cards[static_cast<std::size_t>(40 - a)].Id(), 1);
    EXPECT_EQ(deck.Cards.back().Id(), a);
}

}  // namespace
}  // namespace truco
