/*
 * Checks how a person's card is looked up from suit and value texts, and how the state of a call
 * is reset. The fixture gives seat 0 a hand with one trump, so tests can compare a trump with
 * plain cards. PlayCard returns a card without removing it, and a failed lookup throws and leaves
 * the hand as it was.
 */
#include "model/Human.h"

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "model/GameException.h"
#include "model/Truco.h"

namespace truco {
namespace {

class HumanPlayCard : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::SeatFourPeople(game);
        game.SetTurnCard("S2");  // 3s are trump
        person().ReceiveCardMult(R"(["H3","C4","DQ"])");
        game.Status = Status::Playing;
    }
    Human& person() { return game.LocalHuman(); }

    Truco game;
};

TEST_F(HumanPlayCard, FindsTheCardWhateverTheCaseOfTheSuit) {
    const Card card = person().PlayCard("h", "3", game);
    EXPECT_EQ(card.ToString(), "H3");
    EXPECT_EQ(card.Owner, 0);
    EXPECT_EQ(card.Points(), 12);  // Hearts 3 is trump under a turned 2
    // The card stays in the hand, marked as the trump it is, until the round takes it.
    ASSERT_EQ(person().Hand().size(), 3u);
    // H3 was received first but stands at index 1, so the hand does not keep the order of receipt.
    EXPECT_EQ(person().Hand()[1].ToString(), "H3");
    EXPECT_EQ(person().Hand()[1].Points(), 12);
}

TEST_F(HumanPlayCard, PlainCardKeepsItsPoints) {
    EXPECT_EQ(person().PlayCard("D", "q", game).Points(), 4);
}

TEST_F(HumanPlayCard, CardNotInHandFails) {
    // The fixture's hand holds H3, so it is replaced by one without it.
    person().ClearHand();
    person().ReceiveCardMult(R"(["C4","DQ"])");
    try {
        person().PlayCard("h", "3", game);
        FAIL() << "expected GameException";
    } catch (const GameException& e) {
        EXPECT_STREQ(e.what(), "Don't find the card: choosen -1: suit: H value: 3 converted: 13");
    }
    EXPECT_EQ(person().Hand().size(), 2u);
}

TEST_F(HumanPlayCard, BadTextsFailAsCardParsingDoes) {
    EXPECT_THROW(person().PlayCard("x", "3", game), GameException);
    EXPECT_THROW(person().PlayCard("H", "9", game), GameException);
    EXPECT_THROW(person().PlayCard("", "3", game), GameException);
}

TEST(Human, ResetRequestAndAnswer) {
    Human person("Ana", 0);
    EXPECT_EQ(person.AnswerTruco, -1);
    EXPECT_FALSE(person.RequesTruco);
    // Both fields are moved off their initial values first, so the checks below depend on the
    // reset.
    person.AnswerTruco = Human::ANSWER_RAISE;
    person.RequesTruco = true;
    person.ResetRequestAndAnswer();
    EXPECT_EQ(person.AnswerTruco, -1);
    EXPECT_FALSE(person.RequesTruco);
}

}  // namespace
}  // namespace truco
