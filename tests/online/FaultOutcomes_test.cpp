/*
 * Drives online sessions over a simulated network where one kind of fault hits every request, and
 * checks the status, message and stored data that remain. PlanOf turns a Fault into the network's
 * plan, and NameOf labels failed checks, since two of the tests loop over several faults. The
 * pattern throughout is to start a request, let Settle finish it, then read the device's state.
 * The lobby tests first build a room on a network without faults and hand its Tree to the faulty
 * one, which so starts with that room in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "online/FirebaseGame.h"
#include "online/MatchTable.h"
#include "online/OnlineNetwork.h"
#include "text/Translate.h"

namespace truco {
namespace {

using online_test::MatchOf;
using online_test::OnlineNetwork;
using online_test::Person;

// The faults fall into two groups: LostBefore and LostAfter leave the device without an answer,
// while Twice and Overtaken still let one through. The first test derives its expected status from
// that split.
enum class Fault { None, LostBefore, LostAfter, Twice, Overtaken };

// Raises at most one fault rate, and raises it to 1, so the fault hits every request and the
// outcome doesn't hang on a random draw. The largest latency, 0.2, is well under the timeout of 3,
// so ordinary delay alone doesn't end a request.
DbFaultPlan PlanOf(Fault fault) {
    DbFaultPlan plan;
    plan.seed = 11;
    plan.minLatency = 0.05;
    plan.maxLatency = 0.2;
    plan.timeout = 3;
    switch (fault) {
        case Fault::None:
            break;
        case Fault::LostBefore:
            plan.lossBefore = 1;
            break;
        case Fault::LostAfter:
            plan.lossAfter = 1;
            break;
        case Fault::Twice:
            plan.duplicate = 1;
            break;
        case Fault::Overtaken:
            plan.holdBack = 1;
            break;
    }
    return plan;
}

const char* NameOf(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "no fault";
        case Fault::LostBefore:
            return "lost before";
        case Fault::LostAfter:
            return "lost after";
        case Fault::Twice:
            return "duplicated";
        case Fault::Overtaken:
            return "held back";
    }
    // Reached only by a value outside the enumerators, since each of those returns from the
    // switch.
    return "";
}

// Every exchange of a running match, on a network with one kind of fault on every request: a
// request or answer that is lost ends in Fail, one that is repeated or overtaken still ends in
// Success, and nothing stays Processing.
TEST(FaultOutcomes, EveryExchangeEndsInTheStateOfItsOutcome) {
    const Fault faults[] = {Fault::None, Fault::LostBefore, Fault::LostAfter, Fault::Twice,
                            Fault::Overtaken};
    for (const Fault fault : faults) {
        OnlineNetwork net(PlanOf(fault));
        Room room("12345", Room::PUBLIC_PASSWORD, Room::TYPE_PUBLIC, Person("Ana"));
        // Ana already holds the first place, so the list has 1, 2 and 3 entries on the three
        // passes and the ids become 30001, 30002 and 30003.
        for (const char* name : {"Bia", "Caio", "Duda"})
            room.AddPlayer(name, "Basico", static_cast<int>(room.IdPlayers.size()) + 30000);
        auto game = MatchOf(room, 1);
        // Brings the match to hand 1, the number that the path below is built with.
        game->ShufflingCardsRemote();
        game->Players.front()->AnswerHandEleven = truco::Player::HAND_ELEVEN_PLAY;
        const std::string match = FirebasePaths::Match(room.Type, room.Name, 1);
        // The records that the match reads ask for must be in place first: without a turn card,
        // for instance, the read would end in Fail even on the pass without a fault.
        net.Write(match + "/Hands/1", R"(["C4","D7","SQ"])");
        net.Write(match + "/TurnCard", R"("HQ")");
        net.Write(match + "/Analyse/3", R"("500")");
        net.Write(match + "/0/2", PlayedFirebase(0, Card("C5"), 2).ToJson());
        net.Write(match + "/AnswersAboutTruco/A01", PlayedFirebase(1, 2, 1).ToJson());
        auto device = net.Device();
        auto& d = *device;
        struct Operation {
            const char* name;
            std::function<void()> start;
            std::atomic<StatusCom>* status;
        };
        // Each row pairs a start with the status field it must move. The lambdas hold references
        // to the room, match and device of this pass, so the table can't be moved out of the loop
        // body.
        const Operation operations[] = {
            {"ReceiveHand", [&] { d.ReceiveHand(room, 1, *game); }, &d.ReceiveHandCom},
            {"ReceiveTurnCard", [&] { d.ReceiveTurnCard(room, *game); }, &d.ReceiveTurnCardCom},
            {"SendAnalyseHandEleven", [&] { d.SendAnalyseHandEleven(room, *game, 1); },
             &d.SendAnalyseHandElevenCom},
            {"ReceiveAnalyseHandEleven", [&] { d.ReceiveAnalyseHandEleven(room, 3, *game); },
             &d.ReceiveAnalyseHandElevenCom},
            {"SendMyPlayed", [&] { d.SendMyPlayed(room, *game, PlayedFirebase(true, 1)); },
             &d.SendMyPlayedCom},
            {"ReceivePlayedOthers", [&] { d.ReceivePlayedOthers(room, *game, 2, false); },
             &d.ReceivePlayedOthersCom},
            {"SendMyAnswerAboutTruco",
             [&] { d.SendMyAnswerAboutTruco(room, *game, PlayedFirebase(2, 1, 2)); },
             &d.SendMyAnswerAboutTrucoCom},
            {"ReceiveRequestOrAnswerAboutTruco",
             [&] { d.ReceiveRequestOrAnswerAboutTruco(room, *game, 1); },
             &d.ReceiveRequestOrAnswerAboutTrucoCom},
            {"UpdateAvailableRooms", [&] { d.UpdateAvailableRooms(); }, &d.AvailableRoomsCom},
            {"ReceiveUsersData", [&] { d.ReceiveUsersData(); }, &d.ReceiveUsersDataCom},
        };
        const bool lost = fault == Fault::LostBefore || fault == Fault::LostAfter;
        for (const auto& operation : operations) {
            operation.start();
            // Read before Settle, so Processing has to be set by the start call itself and not by
            // an answer.
            EXPECT_EQ(operation.status->load(), StatusCom::Processing)
                << operation.name << ", " << NameOf(fault);
            net.Settle();
            EXPECT_EQ(operation.status->load(), lost ? StatusCom::Fail : StatusCom::Success)
                << operation.name << ", " << NameOf(fault);
            // A lost request must be taken off the count too, not only one that was answered.
            EXPECT_EQ(d.RequestsUnderWay(), 0) << operation.name << ", " << NameOf(fault);
        }
        // A write whose answer was lost was made all the same: the repeats heal the others.
        EXPECT_EQ(net.Read(match + "/Analyse/1").Exists(), fault != Fault::LostBefore)
            << NameOf(fault);
        // The tree holds 500 for seat 3, so -1 means that the lost read left its slot without an
        // answer.
        EXPECT_EQ(d.ReceiveAnswersHandEleven()[3], lost ? -1 : 500) << NameOf(fault);
    }
}

// The lobby on a network that loses every request or every answer: the device stays where it
// was and says why.
TEST(FaultOutcomes, ALostRoomRequestLeavesTheDeviceWhereItWas) {
    for (const Fault fault : {Fault::LostBefore, Fault::LostAfter}) {
        OnlineNetwork good;
        auto creator = good.Device();
        creator->CreateRoom(Room("mesa", "Chave", Room::TYPE_PRIVATE, Person("Ana")), 3);
        good.Settle();
        ASSERT_TRUE(creator->CreatedRoom);

        OnlineNetwork bad(PlanOf(fault));
        // With mesa in the tree and the right password used below, only the loss can stop the
        // private join.
        bad.Tree = good.Tree;
        auto device = bad.Device();
        device->CreatePublicRoom(Person("Bia"));
        bad.Settle();
        EXPECT_FALSE(device->CreatedRoom) << NameOf(fault);
        EXPECT_FALSE(device->JoinPublic) << NameOf(fault);
        EXPECT_EQ(device->Message(), Translate::MsgFBFailRoom()) << NameOf(fault);

        // Cleared so that the next check sees only what the following join reports.
        device->SetMessage("");
        device->JoinPrivateRoom("mesa", "Chave", Person("Caio"));
        bad.Settle();
        EXPECT_EQ(device->Message(), Translate::MsgFBFaultJoinPrivate()) << NameOf(fault);
        EXPECT_FALSE(device->JoinPrivate) << NameOf(fault);

        device->SetMessage("");
        device->JoinPublicRoom("12345", Person("Caio"));
        bad.Settle();
        // A lost public join leaves the message empty, unlike the private join above, which
        // reports its own text.
        EXPECT_EQ(device->Message(), "") << NameOf(fault);
        EXPECT_EQ(device->RequestsUnderWay(), 0) << NameOf(fault);
    }
}

// A leave whose write is lost keeps the player in the room, so that the supervisor tries again.
TEST(FaultOutcomes, ALostLeaveKeepsThePlayerInTheRoom) {
    OnlineNetwork net;
    auto creator = net.Device();
    creator->CreatePublicRoom(Person("Ana"));
    net.Settle();
    // A local copy, because the name and type are still needed after the room's players have
    // changed.
    const Room held = *creator->Room();
    const User bia = Person("Bia");
    auto joiner = net.Device();
    joiner->JoinPublicRoom(held.Name, bia);
    net.Settle();
    ASSERT_TRUE(joiner->CreatedRoom);

    // Bia's device loses its network while she waits in the room.
    OnlineNetwork bad(PlanOf(Fault::LostBefore));
    bad.Tree = net.Tree;
    auto cut = bad.Device();
    cut->JoinPublicRoom(held.Name, bia);
    bad.Settle();
    // The join just above was lost, so the state of a seated player is set by hand: the room as
    // the working device knows it, the two flags of a finished join, and StatusGiveUp for a leave
    // in progress.
    cut->SetRoom(joiner->Room());
    cut->JoinPublic = true;
    cut->CreatedRoom = true;
    cut->StatusGiveUp = true;
    cut->GiveUp();
    bad.Settle();
    EXPECT_EQ(cut->Message(), Translate::MsgFBFailRoom());
    EXPECT_TRUE(cut->CreatedRoom);
    EXPECT_TRUE(cut->StatusGiveUp);
    EXPECT_EQ(net.RoomAt(held.Type, held.Name)->Players, (std::vector<std::string>{"Ana", "Bia"}));

    // The same leave over the good network goes through: CreatedRoom drops and the stored players
    // shrink from Ana and Bia to Ana.
    joiner->GiveUp();
    net.Settle();
    EXPECT_FALSE(joiner->CreatedRoom);
    EXPECT_EQ(net.RoomAt(held.Type, held.Name)->Players, std::vector<std::string>{"Ana"});
}

}  // namespace
}  // namespace truco
