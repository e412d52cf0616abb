#include <gtest/gtest.h>

#include <string>

#include "controller/OnlineDevices.h"
#include "online/FirebasePaths.h"
#include "online/UserFirebase.h"
#include "view/LeaderboardRanking.h"

namespace {

using online_devices::Device;
using online_devices::OnlineTest;
using truco::UIView;

class LeaderboardsOnline : public OnlineTest {
  protected:
    void WriteCopy(int id, int winSingle, int gameSingle) {
        truco::UserFirebase user;
        user.id = id;
        user.name = "P" + std::to_string(id);
        user.avatar = "Ninja";
        user.winSingle = winSingle;
        user.gameSingle = gameSingle;
        user.rankPoints = 5 * winSingle;
        network.Write(std::string(truco::FirebasePaths::NODE_USERS) + "/" + std::to_string(id),
                      user.ToJson());
    }
    // From the main menu to the single-player board, as a player goes. The copies arrive on
    // the database's own thread, so the board is awaited rather than given a fixed time.
    void OpenSingleBoard(Device& ana, const std::string& nameShown) {
        ana.Click("btnLeaderboard");
        Frames(0.5);
        ASSERT_EQ(ana.Scene(), UIView::SCENE_LEADERBOARDS);
        ana.Click("btnAbaSingle");
        Frames(2.5);
        EXPECT_TRUE(FramesUntil([&] { return Shows(ana, nameShown); }));
    }
    static bool Shows(Device& device, const std::string& object, const std::string& text) {
        try {
            return device.TextOf(object) == text;
        } catch (const std::exception&) {
            return false;  // not drawn yet
        }
    }
    bool Shows(Device& ana, const std::string& nameShown) {
        return Shows(ana, "textName" + std::to_string(truco::DataUser::Load().Id()), nameShown);
    }
};

TEST_F(LeaderboardsOnline, TheBoardsComeFromTheCopiesAndCarryTheNewName) {
    truco::User own = Person("Ana", 1);
    for (int n = 0; n < 4; ++n) {
        own.AddWinSingle();
        own.AddGamesSingle();
    }
    truco::DataUser::Save(own);
    Device& ana = AddDevice();
    SignInToLobby(ana);
    ana.engine.LoadScene(UIView::SCENE_MAIN_MENU);
    Frame();
    WriteCopy(101, 9, 20);
    WriteCopy(102, 4, 3);  // Ana's wins, fewer matches: above her
    WriteCopy(103, 0, 7);  // no win: off the board

    OpenSingleBoard(ana, "Ana");
    const std::string me = std::to_string(own.Id());
    ASSERT_EQ(ana.Object("Content").ChildCount(), 3u);
    EXPECT_EQ(ana.Object("ImgBackPosition101").Image()->sprite, "Others/trophy");
    EXPECT_EQ(ana.TextOf("textName" + me), "Ana");
    EXPECT_EQ(ana.TextOf("textWins" + me), "04 wins");
    engine::GameObject& third = *ana.Object("Content").Children().back();
    EXPECT_TRUE(third.Name().ends_with("Single" + me));
    EXPECT_EQ(third.Image()->color.g, truco::LeaderboardRanking::OwnTint().g);

    // A new name shows at once on the screen, and on the board once the copy goes again.
    ana.Click("btnChangeName");
    ana.Type("InputFieldNewName", "Ana Beatriz");
    ana.Click("btnConfirmChangeName");
    EXPECT_EQ(ana.TextOf("textNamePlayer"), "Ana Beatriz");
    ana.engine.LoadScene(UIView::SCENE_MAIN_MENU);
    Frame();
    OpenSingleBoard(ana, "Ana Beatriz");
    EXPECT_EQ(ana.TextOf("textName" + me), "Ana Beatriz");
}

TEST_F(LeaderboardsOnline, NoCopiesYetIsShownAsAnEmptyBoardAndReadAgain) {
    truco::User own = Person("Ana", 1);
    truco::DataUser::Save(own);  // no win: her copy is not listed
    Device& ana = AddDevice();
    SignInToLobby(ana);
    ana.engine.LoadScene(UIView::SCENE_MAIN_MENU);
    Frame();
    ana.Click("btnLeaderboard");
    Frames(2.5);
    ASSERT_EQ(ana.Scene(), UIView::SCENE_LEADERBOARDS);
    EXPECT_EQ(ana.Object("Content").ChildCount(), 0u);
    EXPECT_EQ(ana.TextOf("textLeaderboardMessage"), truco::Translate::MsgLeaderboardEmpty());

    // The empty answer was not taken as the last word: a copy written now arrives.
    WriteCopy(201, 2, 2);
    Frames(1.0);
    EXPECT_TRUE(FramesUntil([&] { return ana.Object("Content").ChildCount() == 1u; }));
    EXPECT_EQ(ana.TextOf("textLeaderboardMessage"), "");
}

}  // namespace
