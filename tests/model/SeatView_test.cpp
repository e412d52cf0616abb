/*
 * Checks that a SeatView gives a seat what it may know of a match and no more. Static checks rule
 * out members that lead back to the match, and LeakOf works out from the full Truco which card ids
 * a seat may know, then compares them with what the view shows. One test applies this to every
 * seat while random matches are stepped to their end. The others use a fixed deal with known hands
 * to check face-down cards, the partner's hand at eleven and the roles in a call.
 */
#include "model/SeatView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ExpertFixture.h"
#include "MatchFixture.h"
#include "model/Human.h"
#include "model/MatchObserver.h"
#include "model/MatchStepper.h"
#include "model/Random.h"
#include "model/RandomMoves.h"
#include "model/Seats.h"
#include "model/Truco.h"

namespace truco {
namespace {

// A view that could hand out the match, a player or a whole hand of another seat would not
// compile against these.
template <class View>
concept ReachesTheMatch = requires(const View& view) {
    // The four requirements are joined by ||, so a single one of these members is enough to make
    // the concept true and break the assertion below.
    view.Game();
}
|| requires(const View& view) {
    view.Players();
}
|| requires(const View& view) {
    view.PlayerAtSeat(0);
}
|| requires(const View& view) {
    view.HandOf(0);
};
static_assert(!ReachesTheMatch<SeatView>);
static_assert(!std::is_constructible_v<SeatView, const Player&>);
// Fixes the face as optional, so a trick can list a card that was played while leaving out which
// card it is.
static_assert(std::is_same_v<decltype(SeatView::PlayedCard::Face), std::optional<Card>>);

// Every card a view shows must be one its seat may know: its own hand, the turned card, the
// cards on the table face up or that it played face down itself, and its partner's hand when
// their pair is at 11. Returns a description of the first card it should not know.
std::string LeakOf(const Truco& game, const SeatView& view) {
    const int seat = view.Seat();
    std::set<int> mayKnow{game.TurnCard().Id()};
    for (const Card& card : game.PlayerAtSeat(seat).Hand())
        mayKnow.insert(card.Id());
    // Pair 0, seats 0 and 2, is blue.
    const int own = Seats::Pair(seat) == 0 ? game.TeamBlue() : game.TeamRed();
    // The score is checked as well because a hand of eleven concerns one pair: at 11 x 4 seats 0
    // and 2 may see each other's cards, while seats 1 and 3 may not.
    if (game.IsHandEleven() && own == Truco::HAND_ELEVEN_SCORE) {
        for (const Card& card : game.PlayerAtSeat(Seats::Partner(seat)).Hand())
            mayKnow.insert(card.Id());
    }
    for (const Round& round : game.Rounds) {
        for (const Card& card : round.Cards()) {
            // A face-down card is added for the seat that played it and for nobody else, its
            // partner included.
            if (!card.Hidden || card.Owner == seat)
                mayKnow.insert(card.Id());
        }
    }

    std::vector<Card> shown(view.Hand().begin(), view.Hand().end());
    shown.push_back(view.TurnCard());
    shown.insert(shown.end(), view.PartnerHand().begin(), view.PartnerHand().end());
    for (const SeatView::Trick& trick : view.Tricks()) {
        for (const SeatView::PlayedCard& played : trick.Cards) {
            // Refused without looking up the id, so the message can name the seat whose hidden
            // card was shown.
            if (played.FaceDown && played.Seat != seat && played.Face)
                return "a card that seat " + std::to_string(played.Seat) + " played face down";
            if (played.Face)
                shown.push_back(*played.Face);
        }
    }
    for (const Card& card : shown) {
        if (!mayKnow.contains(card.Id()))
            return "the card " + card.ToString();
    }
    // The check above passes a view that shows too few cards, so the sizes are compared too.
    if (view.Hand().size() != game.PlayerAtSeat(seat).Hand().size())
        return "a hand of another size";
    for (int other = 0; other < Seats::COUNT; ++other) {
        // How many cards another seat holds is open knowledge, and the view must get it right even
        // where it hides the cards.
        if (view.CardsHeldBy(other) != static_cast<int>(game.PlayerAtSeat(other).Hand().size()))
            return "a wrong count of the cards of seat " + std::to_string(other);
    }
    return "";
}

TEST(SeatView, ShowsNoCardItsSeatCannotSeeOverWholeMatches) {
    constexpr int MATCHES = 120;
    for (std::uint64_t seed = 1; seed <= MATCHES; ++seed) {
        Random::Seed(seed);
        Truco game;
        testing::SeatFourPeople(game);
        // Many face-down cards and hands of eleven, so that the hidden cases come up often.
        struct Moves : RandomMoves {
            Moves() : RandomMoves(Chances{15, 40, 50}) {}
            void Shuffle(Truco& g) override { testing::LightShuffle(g, false); }
        } moves;
        MatchStepper stepper(game, moves);
        std::optional<SeatView> kept;
        while (game.Status != Status::EndGame) {
            stepper.Step();
            // LeakOf needs a turned card to read, so steps without one are skipped, as are those
            // that leave seat 0 with no cards.
            if (!game.HasTurnCard() || game.Players.front()->Hand().empty())
                continue;
            for (int seat = 0; seat < Seats::COUNT; ++seat) {
                const SeatView view(game, seat);
                const std::string leak = LeakOf(game, view);
                ASSERT_EQ(leak, "")
                    << "seed " << seed << ", hand " << game.Matches() << ", seat " << seat;
                // Overwritten each time, so the view checked after the loop is the last one taken
                // in the match.
                kept = view;
            }
        }
        // A copy of a view outlives its match: it holds no way back into it.
        ASSERT_TRUE(kept.has_value());
        EXPECT_FALSE(kept->TurnCard().ToString().empty());
    }
}

TEST(SeatView, OwnFaceDownCardIsKnownAndOthersAreNot) {
    Truco game;
    testing::SeatFourPeople(game);
    // The hands are listed from seat 0 to seat 3. With 0 as the second argument seat 3 leads, so
    // the cards of the first round below belong to seats 3, 2, 1 and 0.
    testing::DealFixedHand(
        game, 0, {{{"C4", "H7", "SA"}, {"D5", "CQ", "HK"}, {"S6", "DJ", "C3"}, {"H4", "SQ", "D2"}}},
        "D7");
    testing::PlayRound(game, {"H4", "C3", "HK", "SA"});  // seat 2 wins with the 3
    testing::Play(game, "DJ", true);                     // seat 2 leads the next face down
    testing::Play(game, "D5", true);

    const SeatView mine(game, 2);
    const SeatView other(game, 0);
    ASSERT_NE(mine.TrickInPlay(), nullptr);
    const auto& cards = mine.TrickInPlay()->Cards;
    ASSERT_EQ(cards.size(), 2U);
    ASSERT_TRUE(cards[0].Face.has_value());
    EXPECT_EQ(cards[0].Face->ToString(), "DJ");
    // Seat 1 played the D5. Seat 2 learns that a card lies there face down, but its points are the
    // fixed hidden value and give nothing away.
    EXPECT_FALSE(cards[1].Face.has_value());
    EXPECT_TRUE(cards[1].FaceDown);
    EXPECT_EQ(cards[1].Points, Card::HIDDEN_POINTS);
    // Seat 0 is the partner of seat 2 and still does not see its DJ.
    EXPECT_FALSE(other.TrickInPlay()->Cards[0].Face.has_value());
    EXPECT_EQ(mine.Tricks().front().Winner, 2);
    // The turned 7 makes the Qs trump: the view marks them in the hand before they are played.
    EXPECT_EQ(SeatView(game, 3).Hand().front().ToString(), "SQ");
    // Seat 3 has already played the H4, which leaves the SQ first of its two cards.
    EXPECT_EQ(SeatView(game, 3).Hand().front().Points(), 11);
}

TEST(SeatView, PartnerHandOnlyInTheOwnPairsHandOfEleven) {
    struct Case {
        int blue;
        int red;
        int seat;
        bool partnerShown;
    };
    // At 11 x 11 the partner stays hidden although the seat's own pair is at 11, and a score of 10
    // is not enough.
    const Case cases[] = {
        {11, 4, 0, true},  {11, 4, 2, true},   {11, 4, 1, false}, {4, 11, 3, true},
        {4, 11, 0, false}, {11, 11, 0, false}, {10, 4, 0, false},
    };
    for (const Case& c : cases) {
        Truco game;
        testing::SeatFourPeople(game);
        game.SetScores(c.blue, c.red);
        testing::DealFixedHand(
            game, 1,
            {{{"C4", "H7", "SA"}, {"D5", "CQ", "HK"}, {"S6", "DJ", "C3"}, {"H4", "SQ", "D2"}}},
            "D7");
        const SeatView view(game, c.seat);
        // Stops here on a mismatch, since the checks below rely on the view agreeing with the
        // case.
        ASSERT_EQ(view.PartnerShown(), c.partnerShown) << c.blue << " x " << c.red;
        EXPECT_EQ(view.PartnerHand().empty(), !c.partnerShown);
        if (c.partnerShown) {
            const auto partner = testing::Texts(game.PlayerAtSeat(Seats::Partner(c.seat)).Hand());
            std::vector<std::string> shown;
            for (const Card& card : view.PartnerHand())
                shown.push_back(card.ToString());
            EXPECT_EQ(shown, partner);
        }
    }
}

TEST(SeatView, NamesWhoCalledAndWhoAnswers) {
    struct Case {
        const char* name;
        std::vector<int> answers;  // applied in turn after seat 3's call in the first round
        int answerer;
        int caller;
        bool partnerRan;
        // The value before the pending call is accepted: 1 while the first call waits, 3 while six
        // is asked and 6 while nine is asked.
        int value;
    };
    // Seat 3 calls and seat 2 answers first. If 2 runs, its partner 0 answers; if 2 raises, it
    // becomes the caller and 3 must answer. A raise clears the mark that a partner ran, as the
    // fourth case shows: 0 raises after 2 ran, and 1 answers with PartnerRan false.
    const Case cases[] = {
        {"the call", {}, 2, 3, false, 1},
        {"after the first answerer ran", {Human::ANSWER_RUN}, 0, 3, true, 1},
        {"a raise to six", {Human::ANSWER_RAISE}, 3, 2, false, 3},
        {"a raise after a run", {Human::ANSWER_RUN, Human::ANSWER_RAISE}, 1, 0, false, 3},
        {"nine asked back", {Human::ANSWER_RAISE, Human::ANSWER_RAISE}, 0, 3, false, 6},
    };
    for (const Case& c : cases) {
        Truco game;
        testing::SeatFourPeople(game);
        testing::DealFixedHand(
            game, 0,
            {{{"C4", "H7", "SA"}, {"D5", "CQ", "HK"}, {"S6", "DJ", "C3"}, {"H4", "SQ", "D2"}}},
            "D7");
        ASSERT_TRUE(SeatView(game, 3).CanCall()) << c.name;
        // It is seat 3's turn, so seat 2 may not call yet.
        EXPECT_FALSE(SeatView(game, 2).CanCall()) << c.name;
        game.CallTruco();
        for (const int answer : c.answers)
            game.AnswerCall(answer);
        const SeatView view(game, c.answerer);
        EXPECT_EQ(view.WhoAnswers(), c.answerer) << c.name;
        EXPECT_EQ(view.Caller(), c.caller) << c.name;
        EXPECT_EQ(view.PartnerRan(), c.partnerRan) << c.name;
        EXPECT_EQ(view.Value(), c.value) << c.name;
        // Even the last case leaves room for a raise, because twelve still lies above the nine
        // being asked.
        EXPECT_TRUE(view.CanRaise()) << c.name;
    }
}

}  // namespace
}  // namespace truco
