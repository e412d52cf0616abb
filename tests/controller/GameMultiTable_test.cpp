#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "art/ArtLibrary.h"
#include "controller/AutoplaySeat.h"
#include "controller/GameMultiController.h"
#include "controller/GameMultiTable.h"
#include "controller/OnlineDevices.h"
#include "engine/Key.h"
#include "model/Human.h"
#include "online/FirebaseGame.h"
#include "online/RoomPassword.h"
#include "view/TableScreen.h"

namespace {

using online_devices::Device;
using online_devices::OnlineTest;
using truco::GameMultiController;
using truco::GameMultiTable;
using truco::Room;
using truco::Status;
using truco::UIView;

// The room of the tests and what opens it.
constexpr const char* ROOM = "mesa";
constexpr const char* PASSWORD = "segredo";

// A person at the multiplayer table of a headless game, and three devices nobody sits at (the
// computer plays their seats), in one private room of the in-process tree. The person came
// through the sign-in and the lobby as at the window; every frame steps the game, then the
// three other devices, then the network.
class OnlineTable : public OnlineTest {
  protected:
    void SetUp() override {
        Device& ana = AddDevice(Person("Ana", 10));
        if (std::getenv("TRUCO_TABLE_SHOTS") != nullptr) {
            // The pictures are drawn only for a run that keeps some.
            ana.engine.Sprites().SetGenerator(
                [](std::string_view path) { return truco::art::ArtLibrary::Generate(path); });
        }
        SignInToLobby(ana);
        const std::vector<std::string> names{"Bia", "Caio", "Duda"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto client = network.NewClient();
            truco::OnlineSettings settings;
            settings.PasswordCost = truco::RoomPassword::Minimum();
            sessions.push_back(std::make_unique<truco::FirebaseGame>(
                [client](const std::string&) {
                    return std::optional<truco::OnlinePlatform>(
                        truco::OnlinePlatform{client.Database, client.SignIn});
                },
                settings));
            truco::FirebaseGame& session = *sessions.back();
            session.InitializeFB();
            const truco::User user = Person(names[i], 10);
            if (i == 0) {
                session.CreateRoom(Room(ROOM, PASSWORD, Room::TYPE_PRIVATE, user), 0);
            } else {
                session.JoinPrivateRoom(ROOM, PASSWORD, user);
            }
            ASSERT_TRUE(FramesUntil([&] { return session.CreatedRoom.load(); })) << names[i];
        }
        ana.Click("btnJoinPrivateRoom");
        ana.Type("InputFieldRoomJoin", ROOM);
        ana.Type("InputFieldPasswordJoin", PASSWORD);
        ana.Click("btnConfirmJoinPrivateRoom");
        ASSERT_TRUE(FramesUntil([&] { return ana.Scene() == UIView::SCENE_GAME_MULT; }))
            << ana.TextOf("textMessage");
        for (auto& session : sessions) {
            ASSERT_TRUE(FramesUntil([&] {
                session->UpdateStatusRoom();
                const auto room = session->Room();
                return room && room->PlayerCount() == Room::MAX_PLAYERS;
            }));
            const int seat = session->MyPosition;
            computers.push_back(std::make_unique<truco::AutoplaySeat>(seat));
            others.push_back(std::make_unique<GameMultiController>(*session, *session->Room(), seat,
                                                                   *computers.back()));
        }
        ASSERT_NE(Table().Match(), nullptr);
    }

    Device& Ana() { return *devices.front(); }
    GameMultiTable& Table() {
        return *Ana().Object("GameController").GetBehaviour<GameMultiTable>();
    }
    truco::Truco& Game() { return Table().Match()->Game(); }
    int MyPosition() { return Table().Match()->MyPosition(); }

    // Frames of a twentieth of a second: the table's pauses and animations are longer.
    static constexpr double FRAME = 0.05;

    // One frame of the four devices and of the network; a look at the table after it.
    void Step() {
        Ana().screen.StepFrame(frame);
        for (auto& other : others) {
            other->Tick();
        }
        network.Settle();
        if (Ana().Scene() != UIView::SCENE_GAME_MULT) {
            return;
        }
        if (Ana().Shown("imgBackException")) {
            panelShown = true;
        }
        if (std::getenv("TRUCO_TABLE_TRACE") && ++frames % 20 == 0) {
            std::cerr << "t " << frames / 20 << " status " << static_cast<int>(Game().Status)
                      << " others";
            for (auto& other : others)
                std::cerr << ' ' << static_cast<int>(other->Game().Status);
            std::cerr << " timer " << Table().Match()->TimerLeft() << " anim "
                      << Ana().View().AnimationHappen << " endDist "
                      << Ana().View().EndOfDistribution << " enable "
                      << Ana().View().EnableHumanPlayed << '\n';
        }
        const std::string& mark = Ana().Object("imgP0SendReceive").Image()->sprite;
        if (mark == "Icons/download" && Ana().Shown("PanelTimer")) {
            receivedWithTimer = true;
        }
        if (mark == "Icons/upload") {
            sent = true;
        }
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds / frame);
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    void StepFor(double seconds) {
        StepUntil([] { return false; }, seconds);
    }

    // The person's turn to choose a card of the hand.
    bool PersonPlays() {
        const UIView& view = Ana().View();
        return Game().Status == Status::Playing && view.EnableHumanPlayed &&
               !view.AnimationHappen && Ana().Object("PanelHand").ChildCount() > 0;
    }
    // Steps until the person's turn, accepting every call and playing every hand of eleven.
    bool StepUntilPersonPlays(double seconds) {
        return StepUntil(
            [&] {
                Ana().engine.Click("btnAgree");
                Ana().engine.Click("btnPlayHandEleven");
                return PersonPlays();
            },
            seconds);
    }
    // The person plays through the table as at the window: a card of the hand, then the play
    // button; accepts every call and plays every hand of eleven.
    void PersonMoves() {
        Device& ana = Ana();
        if (ana.Shown("PartnerCards")) {
            ana.engine.Click("btnPlayHandEleven");
        }
        ana.engine.Click("btnAgree");
        if (PersonPlays() && ana.View().CardSelected.empty()) {
            ana.engine.Click(*ana.Object("PanelHand").Child(0));
            ana.engine.Click("btnConfirmPlayed");
        }
    }
    bool AllEnded() {
        for (auto& other : others) {
            if (other->Game().Status != Status::EndGame) {
                return false;
            }
        }
        return Game().Status == Status::EndGame;
    }

    std::vector<std::unique_ptr<truco::FirebaseGame>> sessions;
    std::vector<std::unique_ptr<truco::AutoplaySeat>> computers;
    std::vector<std::unique_ptr<GameMultiController>> others;
    bool panelShown = false;
    bool receivedWithTimer = false;
    bool sent = false;
    int frames = 0;
    // The length of a frame: long waits step in longer ones.
    double frame = FRAME;
};

TEST_F(OnlineTable, TheRoomsPlayersSitAtTheTableWithTheRoomsDeck) {
    Device& ana = Ana();
    const truco::Truco& game = Game();
    for (int seat = 0; seat < 4; ++seat) {
        const std::string n = std::to_string(seat);
        EXPECT_EQ(ana.TextOf("textP" + n), game.Players[static_cast<std::size_t>(seat)]->Name);
        EXPECT_EQ(ana.Object("imgLogP" + n).Image()->sprite,
                  ana.Object("imgCharacterP" + n).Image()->sprite);
    }
    // The three others chose no avatar: each seat shows its own plain one.
    for (int seat = 1; seat < 4; ++seat) {
        EXPECT_EQ(ana.Object("imgCharacterP" + std::to_string(seat)).Image()->sprite,
                  "Characters/Basico" + std::to_string(seat));
    }
    EXPECT_FALSE(ana.Shown("btnPause")) << "a match between people is not paused";
    EXPECT_EQ(ana.TextOf("textScoreTeams"), "0 x 0");
}

// The person plays cards through the table: each stays in the hand while it is on its way to
// the database and then goes onto the table; the receive mark and the timer show while another
// seat is due.
TEST_F(OnlineTable, ThePersonPlaysCardsThroughTheTableWhileTheOthersMovesArrive) {
    for (int card = 0; card < 2; ++card) {
        ASSERT_TRUE(StepUntilPersonPlays(60)) << "status " << static_cast<int>(Game().Status);
        const std::size_t held = Ana().Object("PanelHand").ChildCount();
        PersonMoves();
        ASSERT_FALSE(Ana().View().CardSelected.empty());
        Step();
        EXPECT_EQ(Ana().Object("PanelHand").ChildCount(), held)
            << "the card stays in the hand until it is stored";
        ASSERT_TRUE(StepUntil([&] { return Ana().View().CardSelected.empty(); }, 5));
        EXPECT_EQ(Ana().Object("PanelHand").ChildCount(), held - 1);
        EXPECT_FALSE(Ana().Object("RoundCardP0").Image()->sprite.empty());
        EXPECT_TRUE(sent) << "the send mark shows while the card travels";
    }
    StepFor(3);
    EXPECT_TRUE(receivedWithTimer) << "waiting for another seat shows the receive mark and timer";
}

// A card the person does not hold is refused: the failure panel says why and goes after three
// and a half seconds, and the person plays again.
TEST_F(OnlineTable, AMoveAgainstTheRulesShowsTheFailurePanelForThreeAndAHalfSeconds) {
    ASSERT_TRUE(StepUntilPersonPlays(90));
    const truco::Human& me = dynamic_cast<const truco::Human&>(*Game().Players.front());
    std::string notHeld;
    for (const char* text : {"C4", "D4", "S4", "H4", "C5"}) {
        bool held = false;
        for (const truco::Card& card : me.Hand()) {
            held = held || card.ToString() == text;
        }
        if (!held) {
            notHeld = text;
            break;
        }
    }
    Ana().View().CardSelected = notHeld;
    Step();
    EXPECT_TRUE(Ana().Shown("imgBackException"));
    EXPECT_FALSE(Ana().TextOf("textException").empty());
    EXPECT_TRUE(Ana().View().CardSelected.empty()) << "the refused card is dropped";
    StepFor(3.3);
    EXPECT_TRUE(Ana().Shown("imgBackException"));
    StepFor(0.4);
    EXPECT_FALSE(Ana().Shown("imgBackException"));
    ASSERT_TRUE(PersonPlays()) << "the person chooses again";
}

// Giving up through the exit panel: the person's avatar gets the cross, the match ends on the
// table with the end panel and the profile saved once, the other three devices see the person
// gone and end theirs within a few seconds, and Escape then goes back to the main menu.
TEST_F(OnlineTable, GivingUpEndsTheMatchHereAndOnTheOtherDevices) {
    ASSERT_TRUE(StepUntil([&] { return Game().Status == Status::Playing; }, 60));
    Device& ana = Ana();
    const int savesBefore = ana.saves;
    ana.Click("btnExitGame");
    EXPECT_TRUE(ana.Shown("PanelExit"));
    ana.Click("btnConfirmExit");
    EXPECT_FALSE(ana.Shown("PanelExit"));
    EXPECT_EQ(ana.Object("imgCharacterP0").Image()->sprite, "Icons/crossred");
    ASSERT_TRUE(StepUntil([&] { return Table().EndShown(); }, 2));
    EXPECT_TRUE(ana.Shown("PanelEndGame"));
    EXPECT_EQ(Table().Match()->MatchEnding(), GameMultiController::Ending::ByTime);
    EXPECT_FALSE(Game().PlayerTeamWinnerGame());
    EXPECT_EQ(ana.saves, savesBefore + 1);
    ASSERT_TRUE(ana.profile.has_value());
    EXPECT_EQ(ana.profile->RankPoints(), Table().CurrentUser().RankPoints())
        << "the ending by get-out gives no rank points";
    // Each device reads the room every five seconds and looks at what it read five seconds on.
    EXPECT_TRUE(StepUntil([&] { return AllEnded(); }, 12)) << "the others notice within seconds";
    for (auto& other : others) {
        EXPECT_TRUE(other->Game().PlayerTeamWinnerGame() ==
                    (other->MyPosition() % 2 != MyPosition() % 2));
    }
    StepFor(1);
    EXPECT_EQ(ana.saves, savesBefore + 1) << "saved once";
    ana.screen.Press(engine::Key::Escape);
    StepFor(0.2);
    EXPECT_EQ(ana.Scene(), UIView::SCENE_MAIN_MENU);
}

// Another player leaving: a red cross on his seat at the person's table, and the match over.
TEST_F(OnlineTable, APlayerWhoLeavesGetsACrossOnHisSeat) {
    ASSERT_TRUE(StepUntil([&] { return Game().Status == Status::Playing; }, 60));
    GameMultiController& bia = *others.front();
    bia.GetOutInGame();
    // The room is read every five seconds and looked at five seconds on.
    ASSERT_TRUE(StepUntil([&] { return Table().EndShown(); }, 12));
    const int seat = Game().WhoPlaysLocal(bia.MyPosition());
    EXPECT_EQ(Ana().Object("imgCharacterP" + std::to_string(seat)).Image()->sprite,
              "Icons/crossred");
    EXPECT_TRUE(Ana().Shown("PanelEndGame"));
}

// The person lets the timer run: from 34 seconds left the failure panel says so every five
// seconds, and at 0 the match ends by time against the person's pair, with the end panel.
// TRUCO_TABLE_SHOTS=<folder> keeps a picture of the table with the alert.
TEST_F(OnlineTable, ThePersonWhoDoesNotPlayIsWarnedAndLosesWhenTheTimerRunsOut) {
    // Minutes of waiting: half-second frames.
    frame = 0.5;
    ASSERT_TRUE(StepUntilPersonPlays(90));
    ASSERT_TRUE(StepUntil([&] { return Ana().Shown("imgBackException"); }, 70));
    EXPECT_EQ(Ana().TextOf("textException"), GameMultiController::ALERT_MUST_PLAY);
    EXPECT_LE(Table().Match()->TimerLeft(), GameMultiController::TIME_EXCEPTION - 1);
    EXPECT_TRUE(Ana().Shown("PanelTimer"));
    EXPECT_EQ(Ana().TextOf("textTimer"),
              truco::TableScreen::AdjustNumber(Table().Match()->TimerLeft()));
    if (const char* folder = std::getenv("TRUCO_TABLE_SHOTS")) {
        Ana().screen.SavePng(std::string(folder) + "/table-alert-timer.png");
    }
    ASSERT_TRUE(StepUntil([&] { return Table().EndShown(); }, 40));
    EXPECT_EQ(Table().Match()->MatchEnding(), GameMultiController::Ending::ByTime);
    EXPECT_FALSE(Game().PlayerTeamWinnerGame());
    EXPECT_EQ(Game().TeamRed(), truco::Truco::WINNING_SCORE);
    EXPECT_FALSE(Ana().Shown("PanelTimer"));
    ASSERT_TRUE(StepUntil([&] { return Ana().Shown("PanelEndGame"); }, 10))
        << "the end panel comes after the end's advert";
    StepFor(1);
    EXPECT_EQ(Ana().TextOf("textInfo"), truco::Translate::TeamRed() + truco::Translate::Msg11());
    if (const char* folder = std::getenv("TRUCO_TABLE_SHOTS")) {
        Ana().screen.SavePng(std::string(folder) + "/table-end-by-time.png");
    }
}

// A whole match at the table, for people: TRUCO_TABLE_MATCH=1 plays it to the end.
TEST_F(OnlineTable, AWholeMatchEndsTheSameOnTheTableAndTheOtherDevices) {
    if (std::getenv("TRUCO_TABLE_MATCH") == nullptr) {
        GTEST_SKIP() << "a whole match at the table runs with TRUCO_TABLE_MATCH=1";
    }
    const int savesBefore = Ana().saves;
    ASSERT_TRUE(StepUntil(
        [&] {
            PersonMoves();
            return AllEnded();
        },
        3600));
    EXPECT_TRUE(Table().EndShown());
    EXPECT_TRUE(Ana().Shown("PanelEndGame"));
    EXPECT_EQ(Table().Match()->MatchEnding(), GameMultiController::Ending::Score);
    EXPECT_EQ(std::max(Game().TeamBlue(), Game().TeamRed()), truco::Truco::WINNING_SCORE);
    EXPECT_EQ(Ana().TextOf("textScoreTeams"),
              std::to_string(Game().TeamBlue()) + " x " + std::to_string(Game().TeamRed()));
    EXPECT_EQ(Ana().saves, savesBefore + 1);
    ASSERT_TRUE(Ana().profile.has_value());
    EXPECT_EQ(Ana().profile->RankPoints(), Table().CurrentUser().RankPoints());
    EXPECT_TRUE(sent && receivedWithTimer);
    for (auto& other : others) {
        EXPECT_EQ(other->Game().Matches(), Game().Matches());
        const bool partners = other->MyPosition() % 2 == MyPosition() % 2;
        EXPECT_EQ(other->Game().TeamBlue(), partners ? Game().TeamBlue() : Game().TeamRed());
        EXPECT_EQ(other->Game().PlayerTeamWinnerGame(),
                  (other->MyPosition() % 2 == MyPosition() % 2) == Game().PlayerTeamWinnerGame());
    }
}

}  // namespace
