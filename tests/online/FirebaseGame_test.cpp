/*
 * Checks how the devices of one match exchange hands, cards, decisions and truco answers through
 * the database, and which answers a session must ignore. The Exchange fixture stores a full room
 * and keeps one match state per seat, and the tests create the devices they need from the shared
 * network. Requests only finish when Settle is called, so a test can clear, reset or destroy a
 * session while its requests are still under way. Paths depend on the hand number, so most tests
 * call HandNumber before they touch a record.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/FirebaseGame.h"
#include "online/MatchTable.h"
#include "online/OnlineNetwork.h"

namespace truco {
namespace {

using online_test::MatchOf;
using online_test::OnlineNetwork;
using online_test::Person;

// Four devices in a full public room "12345", on a perfect network unless a test says otherwise.
class Exchange : public ::testing::Test {
  protected:
    // Runs before each test. The three added players get the ids 20001 to 20003, as Ana's entry is
    // already in the list, and the record is stored as ready with its four seats taken. The index
    // in games is the seat.
    void SetUp() override {
        room = Room("12345", Room::PUBLIC_PASSWORD, Room::TYPE_PUBLIC, Person("Ana"));
        for (const char* name : {"Bia", "Caio", "Duda"})
            room.AddPlayer(name, "Basico", static_cast<int>(room.IdPlayers.size()) + 20000);
        room.Status = Room::STATUS_READY;
        net.Write(FirebasePaths::InfoRoom(room.Type, room.Name), room.ToJson());
        for (int seat = 0; seat < 4; ++seat)
            games.push_back(MatchOf(room, seat));
    }

    // Moves every device's match state on to the given hand number.
    void HandNumber(int n) {
        // Works only forwards: a match that has already reached the number is left alone, so a
        // smaller number than before changes nothing.
        for (auto& game : games) {
            while (game->Matches() < n)
                game->ShufflingCardsRemote();
        }
    }

    // Path of hand n of this room, to which the tests append the node they want.
    std::string Match(int n) const { return FirebasePaths::Match(room.Type, room.Name, n); }

    // Declared first and so destroyed last. The devices are locals of the tests and are gone
    // before the network is.
    OnlineNetwork net;
    Room room;
    std::vector<std::unique_ptr<Truco>> games;
};

TEST_F(Exchange, AWholeHandBetweenFourDevices) {
    std::vector<std::unique_ptr<FirebaseGame>> devices;
    for (int seat = 0; seat < 4; ++seat)
        devices.push_back(net.Device());
    // The helper gets Settle as a callback, so the network moves on at the points in the hand
    // where the helper calls it.
    online_test::PlayOneHand([&] { net.Settle(); }, devices, room);
    EXPECT_TRUE(net.Read(Match(1) + "/AnswersAboutTruco/A02").Exists());
    EXPECT_EQ(net.Read(Match(1) + "/Analyse/0").Value(), "600");
    EXPECT_EQ(net.Read(Match(1) + "/Analyse/2").Value(), "500");
}

TEST_F(Exchange, HandsAreStoredAsCompactArraysAndCountedOncePerSeat) {
    auto dealer = net.Device();
    auto& game = *games[0];
    // The cards have to be shuffled, cut and dealt in this order before there are hands to send.
    game.ShufflingCards();
    game.CuttingCards();
    game.DistributeCards();
    dealer->SendAllHands(room, game);
    // The counter moves with the answers, not with the calls: it is 0 while the four writes are
    // under way and 4 once all have been confirmed.
    EXPECT_EQ(dealer->SendHandCom(), 0);
    net.Settle();
    EXPECT_EQ(dealer->SendHandCom(), 4);
    const auto stored = net.Read(Match(1) + "/Hands/2").GetRawJsonValue();
    // dump() without an indent writes no spaces, so the stored text must match it character for
    // character.
    EXPECT_EQ(stored, nlohmann::json(game.PlayerAtSeat(2).HandToString()).dump());
    EXPECT_EQ(stored.find(' '), std::string::npos);

    // Answers of a batch that the driver has closed never count for anything after it.
    dealer->SendAllHands(room, game);
    // Set between the send and Settle, while the writes are still open. If their answers still
    // counted, the value below would be 4 instead of 0.
    dealer->SetSendHandCom(0);
    net.Settle();
    EXPECT_EQ(dealer->SendHandCom(), 0);
}

TEST_F(Exchange, EveryHandWriteIsCountedOnceUnderFaults) {
    struct Case {
        const char* what;
        DbFaultPlan plan;
        int expected;
    };
    // Fills a plan from the three rates that differ between the rows. A rate of 1 applies the
    // fault to each request, and the fixed seed keeps the latencies repeatable.
    auto plan = [](double lossBefore, double duplicate, double holdBack) {
        DbFaultPlan p;
        p.seed = 5;
        p.minLatency = 0.01;
        p.maxLatency = 0.4;
        p.lossBefore = lossBefore;
        p.duplicate = duplicate;
        p.holdBack = holdBack;
        return p;
    };
    const Case cases[] = {
        {"answers out of order", plan(0, 0, 1), 4},
        {"every write twice", plan(0, 1, 0), 4},
        {"every write lost", plan(1, 0, 0), FirebaseGame::HAND_WRITE_FAILED},
    };
    // Each row has its own network, dealer and match, so no count or error text carries over. The
    // duplicated row would give 8 if repeats were counted; it must give 4.
    for (const auto& c : cases) {
        OnlineNetwork faulty(c.plan);
        auto dealer = faulty.Device();
        Truco game;
        game.Mode = GameMode::Multiplayer;
        game.CreatePlayers(room.Players, 0);
        game.ShufflingCards();
        game.CuttingCards();
        game.DistributeCards();
        dealer->SendAllHands(room, game);
        faulty.Settle();
        EXPECT_EQ(dealer->SendHandCom(), c.expected) << c.what;
        // Only the row of lost writes expects a negative value, and there the session must also
        // keep an error text.
        if (c.expected < 0) {
            EXPECT_FALSE(dealer->LastConnectionError().empty()) << c.what;
        }
    }
}

TEST_F(Exchange, ReadsThatFindNothingOrTheWrongThing) {
    auto device = net.Device();
    auto& game = *games[1];
    HandNumber(1);
    struct Case {
        const char* node;
        const char* json;  // null: nothing stored
        std::function<void()> read;
        std::atomic<StatusCom>* status;
        StatusCom expected;
    };
    // The order of the rows matters, because what a row writes stays in the tree. The missing turn
    // card has to come before the rows that store one, and the valid HQ comes last so that it
    // replaces the bad values. A missing hand ends in ReturnNull, while a missing turn card or
    // played card ends in Fail.
    const Case cases[] = {
        {"/Hands/1", nullptr, [&] { device->ReceiveHand(room, 1, game); }, &device->ReceiveHandCom,
         StatusCom::ReturnNull},
        {"/TurnCard", nullptr, [&] { device->ReceiveTurnCard(room, game); },
         &device->ReceiveTurnCardCom, StatusCom::Fail},
        {"/TurnCard", R"("C4xx")", [&] { device->ReceiveTurnCard(room, game); },
         &device->ReceiveTurnCardCom, StatusCom::Fail},
        {"/TurnCard", R"("C")", [&] { device->ReceiveTurnCard(room, game); },
         &device->ReceiveTurnCardCom, StatusCom::Fail},
        {"/TurnCard", "12", [&] { device->ReceiveTurnCard(room, game); },
         &device->ReceiveTurnCardCom, StatusCom::Fail},
        {"/TurnCard", R"("HQ")", [&] { device->ReceiveTurnCard(room, game); },
         &device->ReceiveTurnCardCom, StatusCom::Success},
        {"/Analyse/3", R"("499")", [&] { device->ReceiveAnalyseHandEleven(room, 3, game); },
         &device->ReceiveAnalyseHandElevenCom, StatusCom::Fail},
        {"/Analyse/3", R"("six hundred")", [&] { device->ReceiveAnalyseHandEleven(room, 3, game); },
         &device->ReceiveAnalyseHandElevenCom, StatusCom::Fail},
        {"/0/2", nullptr, [&] { device->ReceivePlayedOthers(room, game, 2, false); },
         &device->ReceivePlayedOthersCom, StatusCom::Fail},
        {"/0/2", R"({"myCard":"C4","myPosition":9})",
         [&] { device->ReceivePlayedOthers(room, game, 2, false); },
         &device->ReceivePlayedOthersCom, StatusCom::Fail},
        {"/AnswersAboutTruco/A03", R"("not a record")",
         [&] { device->ReceiveRequestOrAnswerAboutTruco(room, game, 3); },
         &device->ReceiveRequestOrAnswerAboutTrucoCom, StatusCom::Fail},
    };
    for (const auto& c : cases) {
        // A row without JSON writes nothing and relies on its node still being empty.
        if (c.json)
            net.Write(Match(1) + c.node, c.json);
        c.read();
        EXPECT_EQ(c.status->load(), StatusCom::Processing) << c.node;
        net.Settle();
        EXPECT_EQ(c.status->load(), c.expected) << c.node << " " << (c.json ? c.json : "");
        *c.status = StatusCom::StandBy;
    }
    // None of the failed reads may leave a value behind. The decision slot is still -1, and HQ
    // comes from the one turn card row that succeeded.
    EXPECT_EQ(device->ReceiveAnswersHandEleven()[3], -1);
    EXPECT_FALSE(device->PlayedOthers().has_value());
    EXPECT_FALSE(device->AnswerOthers().has_value());
    EXPECT_EQ(device->ReceiveTurnCardString(), "HQ");
}

TEST_F(Exchange, MovesAreStoredWhereTheirKindSays) {
    auto device = net.Device();
    auto& game = *games[3];
    HandNumber(2);
    // Equal to the trick number in the records below, which are sent at trick 3 of hand 2.
    game.CurrentRound = 3;
    struct Case {
        PlayedFirebase played;
        bool resend;
        const char* node;
    };
    // A card goes under its seat and trick, so seat 2 in trick 3 gives /2/3. A truco record goes
    // under A0 followed by its number without padding: 9 gives A09 and 10 gives A010. The record
    // made from true and 3 lands under A00.
    const Case cases[] = {
        {PlayedFirebase(2, Card("S3"), 3), false, "/2/3"},
        // A repeat takes the trick from the record, not from where the match has got to.
        {PlayedFirebase(1, Card("D5"), 3), true, "/1/3"},
        {PlayedFirebase(true, 3), false, "/AnswersAboutTruco/A00"},
        {PlayedFirebase(0, 3, 10), false, "/AnswersAboutTruco/A010"},
        {PlayedFirebase(1, 3, 9), true, "/AnswersAboutTruco/A09"},
    };
    for (const auto& c : cases) {
        if (c.resend)
            device->ReSendMyPlayed(room, game, c.played);
        else
            device->SendMyPlayed(room, game, c.played);
        net.Settle();
        // Compared after parsing, so the check covers the path and the round trip of the record
        // together.
        EXPECT_EQ(PlayedFirebase::FromJson(net.Read(Match(2) + c.node).GetRawJsonValue()), c.played)
            << c.node;
        if (!c.resend) {
            EXPECT_EQ(device->SendMyPlayedCom, StatusCom::Success) << c.node;
        }
        // Reset so that the Success of one row can't pass for that of the next.
        device->SendMyPlayedCom = StatusCom::StandBy;
    }
}

TEST_F(Exchange, OnlyTheCurrentAndThePreviousHandStay) {
    auto device = net.Device();
    for (int n = 1; n <= 4; ++n)
        net.Write(Match(n) + "/TurnCard", R"("C4")");
    struct Case {
        int hand;
        const char* gone;  // null: nothing removed
    };
    // Hand n removes the match of hand n - 2, so there is nothing to remove before hand 3. The
    // hands must rise from row to row, since HandNumber can't go back and the removals add up.
    const Case cases[] = {{1, nullptr}, {2, nullptr}, {3, "Match1"}, {4, "Match2"}};
    for (const auto& c : cases) {
        HandNumber(c.hand);
        device->DeleteMatch(room, *games[0]);
        net.Settle();
        for (int n = 1; n <= 4; ++n) {
            const bool removed = c.gone && FirebasePaths::MatchKey(n) == c.gone;
            // Covers what earlier rows removed. At hand 4, Match2 goes now and Match1, with 1 < 2,
            // went at hand 3.
            const bool removedBefore = n < c.hand - 2;
            EXPECT_EQ(net.Read(Match(n)).Exists(), !(removed || removedBefore))
                << "hand " << c.hand << " Match" << n;
        }
    }
}

TEST_F(Exchange, ClearingTheDecisionsDropsLateAnswersOfTheLastHand) {
    auto device = net.Device();
    HandNumber(1);
    net.Write(Match(1) + "/Analyse/1", R"("600")");
    device->ReceiveAnalyseHandEleven(room, 1, *games[0]);
    net.Settle();
    EXPECT_EQ(device->ReceiveAnswersHandEleven()[1], 600);
    device->SendAnalyseHandElevenCom = StatusCom::Success;
    device->ClearAnalyseAnswer();
    // The value -1 marks a seat without an answer, and the clear puts it back in all four slots.
    EXPECT_EQ(device->ReceiveAnswersHandEleven(), (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(device->SendAnalyseHandElevenCom, StatusCom::StandBy);

    // A read made before the clear answers after it: the new hand does not take it.
    device->ReceiveAnalyseHandEleven(room, 1, *games[0]);
    // The answer 600 is still in the tree, so a read that was accepted after this clear would show
    // it.
    device->ClearAnalyseAnswer();
    net.Settle();
    EXPECT_EQ(device->ReceiveAnswersHandEleven()[1], -1);
}

TEST_F(Exchange, NothingTouchesTheSessionAfterAReset) {
    auto device = net.Device();
    HandNumber(1);
    net.Write(Match(1) + "/Hands/1", R"(["C4","D7","SQ"])");
    net.Write(Match(1) + "/0/2", PlayedFirebase(0, Card("C5"), 2).ToJson());
    device->ReceiveHand(room, 1, *games[1]);
    device->ReceivePlayedOthers(room, *games[1], 2, false);
    // Both reads have a stored record to find, so only the reset keeps them from ending in
    // Success.
    device->ResetAllStatusCom();
    net.Settle();
    EXPECT_EQ(device->ReceiveHandCom, StatusCom::StandBy);
    EXPECT_EQ(device->ReceivePlayedOthersCom, StatusCom::StandBy);
    EXPECT_FALSE(device->ReceiveHandJson().has_value());
    EXPECT_FALSE(device->PlayedOthers().has_value());

    // The whole session: lobby requests under way when it is started again change nothing.
    device->UpdateAvailableRooms();
    // The room is full, so this join would normally leave a message. An empty message below shows
    // that its answer was dropped.
    device->JoinPublicRoom(room.Name, Person("Eva"));
    device->ReceiveUsersData();
    device->ReceiveHand(room, 1, *games[1]);
    // Starts the session again, so Started is true afterwards, while the requests of the earlier
    // start are still open.
    device->ReInitializeFirebase();
    net.Settle();
    EXPECT_EQ(device->AvailableRoomsCom, StatusCom::StandBy);
    EXPECT_EQ(device->ReceiveUsersDataCom, StatusCom::StandBy);
    EXPECT_EQ(device->ReceiveHandCom, StatusCom::StandBy);
    EXPECT_FALSE(device->AllRooms().has_value());
    EXPECT_EQ(device->Message(), "");
    EXPECT_FALSE(device->CreatedRoom);
    EXPECT_TRUE(device->Started);
}

TEST_F(Exchange, ASessionGoneBeforeItsAnswersIsNotTouched) {
    auto device = net.Device();
    HandNumber(1);
    device->ReceiveHand(room, 1, *games[1]);
    device->UpdateAvailableRooms();
    // Destroys the session with two requests open, and Settle then lets them finish. There is
    // nothing to expect afterwards: a callback that still used the object would be undefined
    // behaviour, which shows as a crash or in a memory checker.
    device.reset();
    net.Settle();
}

}  // namespace
}  // namespace truco
