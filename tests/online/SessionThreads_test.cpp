#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/GameMode.h"
#include "model/Truco.h"
#include "online/FirebaseGame.h"
#include "online/OnlineNetwork.h"
#include "platform/database/MemoryRealtimeDatabase.h"
#include "platform/signin/MemorySignInService.h"

namespace truco {
namespace {

using online_test::Eventually;
using online_test::OnlineNetwork;
using online_test::Person;

// Continuations on the database's worker threads race the main thread, which polls every field
// of the session the way the supervisor and the driver do, starts requests, resets the session
// and drops it while answers are still on the way. Run under the thread sanitizer this finds any
// field that is not safe to read while it is written.
TEST(SessionThreads, PollingRacesTheContinuations) {
    auto tree = std::make_shared<MemoryJsonTree>();
    std::vector<std::shared_ptr<MemoryRealtimeDatabase>> clients;
    auto device = [&] {
        auto database = std::make_shared<MemoryRealtimeDatabase>(tree);
        clients.push_back(database);
        auto signIn = std::make_shared<MemorySignInService>(clients.size());
        auto session = std::make_unique<FirebaseGame>(
            [database, signIn](const std::string&) {
                return std::optional<OnlinePlatform>(OnlinePlatform{database, signIn});
            },
            OnlineNetwork::TestSettings());
        session->InitializeFB();
        return session;
    };

    auto creator = device();
    auto joiner = device();
    const User ana = Person("Ana");
    const User bia = Person("Bia");
    creator->CreatePublicRoom(ana);
    ASSERT_TRUE(Eventually([&] { return creator->CreatedRoom.load(); }));
    const Room room = *creator->Room();

    Truco game;
    game.Mode = GameMode::Multiplayer;
    game.CreatePlayers({"Ana", "Bia", "Caio", "Duda"}, 0);
    game.ShufflingCards();
    game.CuttingCards();
    game.DistributeCards();

    for (int tick = 0; tick < 300; ++tick) {
        // What the main thread starts on a tick...
        switch (tick % 6) {
            case 0:
                joiner->JoinPublicRoom(room.Name, bia);
                break;
            case 1:
                creator->UpdateStatusRoom();
                joiner->UpdateAvailableRooms();
                break;
            case 2:
                creator->SendAllHands(room, game);
                joiner->ReceiveHand(room, 1, game);
                break;
            case 3:
                creator->SendMyPlayed(room, game, PlayedFirebase(true, 0));
                joiner->ReceivePlayedOthers(room, game, 0, true);
                joiner->ReceiveAnalyseHandEleven(room, 0, game);
                break;
            case 4:
                joiner->GiveUp();
                creator->ReceiveUsersData();
                break;
            default:
                joiner->ClearAnalyseAnswer();
                if (tick % 60 == 5)
                    joiner->ReInitializeFirebase();
                break;
        }
        // ... and what it polls on every tick, whole values only.
        for (auto* session : {creator.get(), joiner.get()}) {
            if (const auto held = session->Room()) {
                EXPECT_EQ(held->Name, room.Name);
                EXPECT_LE(held->PlayerCount(), 4);
            }
            if (const auto rooms = session->AllRooms()) {
                for (const auto& offered : *rooms)
                    EXPECT_FALSE(offered.Name.empty());
            }
            const int sent = session->SendHandCom();
            EXPECT_TRUE((sent >= 0 && sent <= 4) || sent == FirebaseGame::HAND_WRITE_FAILED);
            if (const auto hand = session->ReceiveHandJson()) {
                EXPECT_EQ(hand->front(), '[');
            }
            if (const auto played = session->TakePlayedOthers()) {
                EXPECT_TRUE(played->wantTruco);
            }
            (void)session->Message();
            (void)session->MyPosition.load();
            (void)session->AvailableRoomsCom.load();
            (void)session->ReceiveHandCom.load();
            (void)session->ReceiveAnswersHandEleven();
            (void)session->UsersData();
        }
    }

    // Hands sent once more are all counted, on a session that has raced all along.
    creator->SetSendHandCom(0);
    creator->SendAllHands(room, game);
    EXPECT_TRUE(Eventually([&] { return creator->SendHandCom() == 4; }));

    // Answers still on the way when the sessions go must find nothing to touch.
    creator->UpdateAvailableRooms();
    joiner->ReceiveHand(room, 1, game);
    creator.reset();
    joiner.reset();
    for (auto& client : clients)
        client->Close();
}

}  // namespace
}  // namespace truco
