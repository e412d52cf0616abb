/*
 * Checks how a player's hand takes cards in, turns into texts and gives cards up. Cards arrive one
 * by one or as a JSON array of short texts; either way they end up sorted and marked with the seat
 * that holds them. The parameterised suite feeds broken arrays to a hand that already holds C4 and
 * compares what is left after the throw.
 */
#include "model/Player.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "model/GameException.h"
#include "model/Human.h"

namespace truco {
namespace {

using testing::Texts;

TEST(Player, ReceivedCardsAreSortedByIdAndOwnedByTheSeat) {
    Human player("Ana", 2);
    // Given in exactly the reverse of the expected order, so a hand that merely appended its cards
    // would fail.
    for (const char* text : {"H3", "C3", "C4"})
        player.ReceiveCard(Card(text));

    EXPECT_EQ(Texts(player.Hand()), (std::vector<std::string>{"C4", "C3", "H3"}));
    for (const Card& card : player.Hand())
        EXPECT_EQ(card.Owner, 2);
}

TEST(Player, StoredHandRoundTrips) {
    Human player("Ana", 1);
    player.ReceiveCardMult(R"(["DQ","C4","H3"])");

    const std::vector<std::string> stored = player.HandToString();
    EXPECT_EQ(stored, (std::vector<std::string>{"C4", "H3", "DQ"}));

    std::string json = "[";
    // The comma goes before each entry but the first, and no blanks are added, because the reader
    // rejects an array with a blank after the comma.
    for (std::size_t i = 0; i < stored.size(); ++i)
        json += (i ? ",\"" : "\"") + stored[i] + "\"";
    json += "]";
    // The stored texts carry no owner, so a different seat shows that the owner comes from the
    // player who receives the cards.
    Human copy("Bia", 3);
    copy.ReceiveCardMult(json);
    EXPECT_EQ(copy.HandToString(), stored);
    for (const Card& card : copy.Hand())
        EXPECT_EQ(card.Owner, 3);
}

struct BadHand {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters and
    // digits.
    const char* name;
    std::string json;
    std::vector<std::string> handAfter;  // what stays in a hand that held C4
};

class ReceiveCardMultRejects : public ::testing::TestWithParam<BadHand> {};

TEST_P(ReceiveCardMultRejects, MalformedText) {
    const BadHand& bad = GetParam();
    Human player("Ana", 0);
    player.ReceiveCard(Card("C4"));
    // The exception type differs between cases, a GameException for bad structure and
    // std::invalid_argument for a value such as DZ, so any throw is accepted here.
    EXPECT_ANY_THROW(player.ReceiveCardMult(bad.json));
    EXPECT_EQ(Texts(player.Hand()), bad.handAfter);
}

// Structural faults change nothing; a card text that does not parse keeps the cards before it.
INSTANTIATE_TEST_SUITE_P(
    Player, ReceiveCardMultRejects,
    ::testing::Values(
        BadHand{"Empty", "", {"C4"}}, BadHand{"EmptyArray", "[]", {"C4"}},
        BadHand{"NoBrackets", R"("H3","DQ")", {"C4"}}, BadHand{"OneBracket", "[", {"C4"}},
        BadHand{"Blanks", R"(["H3", "DQ"])", {"C4"}}, BadHand{"Unquoted", "[H3,DQ]", {"C4"}},
        BadHand{"TrailingComma", R"(["H3",])", {"C4"}}, BadHand{"LoneQuote", R"(["])", {"C4"}},
        BadHand{"VeryLong", "[" + std::string(100000, 'x') + "]", {"C4"}},
        BadHand{"ManyCards",
                [] {
                    // One H3 and sixty more make 61 well-formed entries; the array is refused as a
                    // whole, so not even the first is kept.
                    std::string json = "[\"H3\"";
                    for (int i = 0; i < 60; ++i)
                        json += ",\"H3\"";
                    return json + "]";
                }(),
                {"C4"}},
        BadHand{"EmptyCardText", R"(["H3",""])", {"C4", "H3"}},
        BadHand{"BadSuit", R"(["H3","X4","DQ"])", {"C4", "H3"}},
        BadHand{"BadValue", R"(["H3","D9"])", {"C4", "H3"}},
        BadHand{"NotANumber", R"(["SA","DZ"])", {"C4", "SA"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Player, MalformedStructureIsAGameException) {
    Human player("Ana", 0);
    EXPECT_THROW(player.ReceiveCardMult("[]"), GameException);
    EXPECT_THROW(player.ReceiveCardMult("C4"), GameException);
    EXPECT_THROW(player.ReceiveCardMult(R"(["DZ"])"), std::invalid_argument);
}

TEST(Player, RemoveCardTakesTheSameCardOnly) {
    Human player("Ana", 0);
    player.ReceiveCardMult(R"(["C4","H3","DQ"])");

    // Removing a card the hand does not hold is no error and leaves all three cards.
    player.RemoveCard(Card("SA"));
    EXPECT_EQ(player.Hand().size(), 3u);

    // A copy, so hiding it does not touch the card in the hand. Index 1 is H3, since the hand is
    // sorted as C4, H3, DQ.
    Card played = player.Hand()[1];
    played.Hide();  // a card played face down is still that card
    player.RemoveCard(played);
    EXPECT_EQ(Texts(player.Hand()), (std::vector<std::string>{"C4", "DQ"}));
}

TEST(Player, TextForm) {
    Human player("Ana", 0);
    EXPECT_EQ(player.ToString(), "Ana ....... 0 pts");
    EXPECT_EQ(player.AnswerHandEleven, -1);
    EXPECT_FALSE(player.PlayCard(Truco()).has_value());
}

}  // namespace
}  // namespace truco
