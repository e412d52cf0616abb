/*
 * Checks how a card is read from text, written back, ranked as trump, hidden and compared, mostly
 * by looping over tables of inputs and expected results. The numbers hang together: values run
 * from 4 to 13 over the deck, plain points are the value minus 4, and ids count the cards suit by
 * suit from 1 to 40. Call order matters in the trump test, because IsTrump and Hide change the
 * card.
 */
#include "model/Card.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "model/GameException.h"

namespace truco {
namespace {

struct ParsedCase {
    const char* text;
    Suit suit;
    int valueOfOrder;
    int points;
    int id;
};

class CardParsing : public ::testing::TestWithParam<ParsedCase> {};

TEST_P(CardParsing, ReadsSuitValueAndIdOfTheDeck) {
    const auto& c = GetParam();
    const Card card(c.text);
    EXPECT_EQ(card.Suit(), c.suit);
    EXPECT_EQ(card.ValueOfOrder(), c.valueOfOrder);
    EXPECT_EQ(card.Points(), c.points);
    EXPECT_EQ(card.Id(), c.id);
    EXPECT_EQ(card.Owner, -1);
    EXPECT_FALSE(card.Hidden);
}

// Ids run in blocks of ten, clubs, hearts, spades, diamonds: S7 is 2 * 10 + (7 - 3) = 24. The
// value letter may be lower case, the suit letter may not.
INSTANTIATE_TEST_SUITE_P(Texts, CardParsing,
                         ::testing::Values(ParsedCase{"H3", Suit::Hearts, 13, 9, 20},
                                           ParsedCase{"Ca", Suit::Clubs, 11, 7, 8},
                                           ParsedCase{"C4", Suit::Clubs, 4, 0, 1},
                                           ParsedCase{"D3", Suit::Diamonds, 13, 9, 40},
                                           ParsedCase{"S7", Suit::Spades, 7, 3, 24},
                                           ParsedCase{"Sq", Suit::Spades, 8, 4, 25},
                                           ParsedCase{"D2", Suit::Diamonds, 12, 8, 39}));

// Game expects a GameException with an exact message. NotANumber expects std::invalid_argument and
// leaves its text unchecked, so those rows carry a null message.
enum class Failure { Game, NotANumber };

struct BadCase {
    std::string text;
    Failure failure;
    const char* message;
};

// GoogleTest finds this overload through the namespace of BadCase. Cutting at 12 characters keeps
// the row with 100001 characters from flooding the output.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << '"' << c.text.substr(0, 12) << (c.text.size() > 12 ? "...\"" : "\"");
}

class CardParsingFailure : public ::testing::TestWithParam<BadCase> {};

TEST_P(CardParsingFailure, RaisesADefinedError) {
    const auto& c = GetParam();
    if (c.failure == Failure::Game) {
        try {
            Card card(c.text);
            FAIL() << "parsed " << card.ToString();
        } catch (const GameException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    } else {
        EXPECT_THROW(Card{c.text}, std::invalid_argument);
    }
}

const char* const BAD_SUIT = "Invalid Suit! Method: StringToSuit";
const char* const BAD_VALUE = "Invalid value of card. Method: StringToValue";

// An empty text is a suit error, while a lone C passes the suit and fails as a number. C8 is
// refused although 8 is the queen's inner value. The accented bytes are split from the 4 because
// the hex escape would otherwise swallow that digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, CardParsingFailure,
    ::testing::Values(
        BadCase{"ca", Failure::Game, BAD_SUIT}, BadCase{"", Failure::Game, BAD_SUIT},
        BadCase{"X4", Failure::Game, BAD_SUIT},
        BadCase{"\xC3\x89"
                "4",
                Failure::Game, BAD_SUIT},
        BadCase{"C8", Failure::Game, BAD_VALUE}, BadCase{"C10", Failure::Game, BAD_VALUE},
        BadCase{"C-5", Failure::Game, BAD_VALUE},
        BadCase{"C99999999999999999999999", Failure::Game, BAD_VALUE},
        BadCase{"C", Failure::NotANumber, nullptr}, BadCase{"Cx", Failure::NotANumber, nullptr},
        BadCase{"C\xC3\xA9", Failure::NotANumber, nullptr},
        BadCase{"C 5", Failure::NotANumber, nullptr}, BadCase{"C5 ", Failure::NotANumber, nullptr},
        BadCase{"H" + std::string(100000, 'A'), Failure::NotANumber, nullptr}));

TEST(Card, OwnerConstructorKeepsTheSeat) {
    EXPECT_EQ(Card("DK", 2).Owner, 2);
}

TEST(Card, TextFormRoundTripsForEveryCardOfTheDeck) {
    for (const Suit suit : {Suit::Clubs, Suit::Hearts, Suit::Spades, Suit::Diamonds}) {
        for (int value = 4; value <= 13; ++value) {
            const Card card(Card::IdOf(suit, value), suit, value, value - 4, -1);
            const Card parsed(card.ToString());
            EXPECT_EQ(parsed.Id(), card.Id()) << card.ToString();
            EXPECT_EQ(card.ToString().size(), 2U);
        }
    }
}

// Value 3 lies below the deck's range yet prints as S3, the same text as the real three with value
// 13, so only values 4 to 13 survive a round trip.
TEST(Card, TextOfMalformedCardsUsesNumbersAndNoLetter) {
    EXPECT_EQ(Card(0, Suit::NotDefine, 14, 0, -1).ToString(), "14");
    EXPECT_EQ(Card(0, Suit::Spades, 3, 0, -1).ToString(), "S3");
}

struct ValueTextCase {
    int value;
    const char* text;
};

TEST(Card, ValueCardToString) {
    for (const auto& c : {ValueTextCase{2, "2"}, ValueTextCase{4, "4"}, ValueTextCase{7, "7"},
                          ValueTextCase{8, "Q"}, ValueTextCase{9, "J"}, ValueTextCase{10, "K"},
                          ValueTextCase{11, "A"}, ValueTextCase{12, "2"}, ValueTextCase{13, "3"}}) {
        EXPECT_EQ(Card::ValueCardToString(c.value), c.text) << c.value;
    }
    try {
        Card::ValueCardToString(14);
        FAIL();
    } catch (const GameException& e) {
        EXPECT_STREQ(e.what(), "Card: Error in method ValueOfCardToString");
    }
}

struct TrumpCase {
    const char* turned;
    bool clean;
    const char* card;
    int points;
};

TEST(Card, TrumpRuleFollowsTheTurnedCard) {
    const TrumpCase cases[] = {
        {"S3", false, "C4", 13}, {"S3", false, "H4", 12}, {"S3", false, "S4", 11},
        {"S3", false, "D4", 10}, {"S3", false, "CQ", 4},  {"S3", true, "CQ", 13},
        {"S3", true, "D4", 0},   {"HK", false, "DA", 10}, {"D7", false, "HQ", 12},
        {"D7", false, "H7", 3},  {"C2", false, "S3", 11}, {"CJ", true, "SK", 11},
    };
    for (const auto& c : cases) {
        const Card turned(c.turned);
        // Trumps score 10 to 13, in the order diamonds, spades, hearts, clubs, and plain cards at
        // most 13 - 4 = 9, so the expected points alone tell the two apart.
        const bool trump = c.points >= 10;
        Card card(c.card);
        // HasTrumpValue only answers; IsTrump marks the card and raises its points, so the
        // unmarked state must be checked before that call.
        EXPECT_EQ(card.HasTrumpValue(turned, c.clean), trump) << c.card << " under " << c.turned;
        EXPECT_FALSE(card.IsMarkedTrump()) << c.card << " is not marked before IsTrump";
        card.IsTrump(turned, c.clean);
        EXPECT_EQ(card.Points(), c.points)
            << c.card << " under " << c.turned << (c.clean ? " clean" : "");
        EXPECT_EQ(card.IsMarkedTrump(), trump) << c.card << " under " << c.turned;
        card.Hide();
        EXPECT_FALSE(card.IsMarkedTrump()) << "a card played face down is no trump";
    }
}

// S3 has value 13 and wraps to 4 in the full deck, but to 8 in the clean one, where the queen is
// lowest.
TEST(Card, TheTrumpValueIsTheNextOneUpAndThe3WrapsToTheLowestOfTheDeck) {
    const struct {
        const char* turned;
        bool clean;
        int value;
    } cases[] = {
        {"S3", false, 4}, {"S3", true, 8}, {"HK", false, 11}, {"C2", true, 13},
        {"D7", false, 8}, {"CQ", true, 9}, {"H4", false, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Card::TrumpValue(Card(c.turned), c.clean), c.value)
            << c.turned << (c.clean ? " clean" : "");
    }
}

// A three is worth 9 face up, but hidden it drops to -1, below the 0 of a four.
TEST(Card, HiddenCardLosesToAPlainFour) {
    Card hidden("C3");
    hidden.Hide();
    EXPECT_EQ(hidden.Points(), -1);
    EXPECT_TRUE(hidden.Hidden);
    EXPECT_LT(hidden.Points(), Card("D4").Points());
}

// C4 has id 1 and D3 id 40; only the sign of the result is checked for different cards.
TEST(Card, CompareToOrdersByIdAndRejectsAMissingCard) {
    const Card low("C4");
    const Card high("D3");
    EXPECT_LT(low.CompareTo(&high), 0);
    EXPECT_GT(high.CompareTo(&low), 0);
    EXPECT_EQ(low.CompareTo(&low), 0);
    try {
        (void)low.CompareTo(nullptr);
        FAIL();
    } catch (const GameException& e) {
        EXPECT_STREQ(e.what(), "The object is not a card");
    }
}

}  // namespace
}  // namespace truco
