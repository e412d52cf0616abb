#include "model/Deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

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

// The pile shuffle written the plain way, card by card, with the same draws in the same order.
// The deck's own shuffle is tuned for speed and must give exactly this order.
std::vector<int> PlainPileShuffle(std::vector<int> deck, int passes) {
    std::array<std::vector<int>, 5> piles;
    for (int pass = 0; pass < passes; ++pass) {
        while (!deck.empty()) {
            const int where = Random::Range(0, 3);
            const std::size_t index = where == 0   ? deck.size() - 1
                                      : where == 1 ? (deck.size() - 1) / 2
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

TEST(Deck, ShuffleDrawsLikeThePlainPileShuffle) {
    struct Case {
        std::size_t cards;
        int passes;
    };
    for (const auto c : {Case{40, 1}, Case{40, 999}, Case{24, 50}, Case{1, 3}, Case{2, 3},
                         Case{3, 7}, Case{0, 3}}) {
        Deck deck;
        deck.Cards.erase(deck.Cards.begin() + static_cast<std::ptrdiff_t>(c.cards),
                         deck.Cards.end());
        Random::Seed(c.cards * 1000 + static_cast<std::uint64_t>(c.passes));
        const auto expected = PlainPileShuffle(Ids(deck), c.passes);
        Random::Seed(c.cards * 1000 + static_cast<std::uint64_t>(c.passes));
        deck.Shuffle(c.passes);
        EXPECT_EQ(Ids(deck), expected) << c.cards << " cards, " << c.passes << " passes";
    }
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
