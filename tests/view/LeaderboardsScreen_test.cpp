/*
 * Checks the leaderboard in two layers: the ranking rules on plain lists of users, then the screen
 * that draws them. The ranking tests need no scene, as they hand users straight to the static
 * functions and compare ids or texts. The screen tests open the scene, push copies in through
 * FirstFillLeaderboard and read the resulting objects by name. An entry's objects carry the user's
 * id in their names, which is how a test finds a given player's row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/UserFirebase.h"
#include "profile/DataUser.h"
#include "view/LeaderboardRanking.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::GameRun;
using shelltest::ShellTest;
using truco::LeaderboardRanking;
using truco::UIView;
using truco::UserFirebase;
using Board = LeaderboardRanking::Board;

UserFirebase Copy(int id, int rankPoints, int winSingle, int winMulti, int gameSingle,
                  int gameMulti) {
    UserFirebase user;
    user.id = id;
    user.name = "P" + std::to_string(id);
    user.avatar = "Ninja";
    user.rankPoints = rankPoints;
    user.winSingle = winSingle;
    user.winMultiplayer = winMulti;
    user.gameSingle = gameSingle;
    user.gameMultiplayer = gameMulti;
    return user;
}

std::vector<int> Ids(const std::vector<UserFirebase>& users) {
    std::vector<int> ids;
    for (const auto& u : users) {
        ids.push_back(u.id);
    }
    return ids;
}

TEST(LeaderboardRankingTest, EachBoardKeepsItsScorersInItsOrder) {
    // Received in this order.
    const std::vector<UserFirebase> received = {
        Copy(1, 10, 0, 3, 8, 9),  // general: 10 pts, 8 single matches
        Copy(2, 10, 5, 0, 4, 1),  // general: 10 pts, fewer single matches, so first of the two
        Copy(3, 0, 5, 0, 4, 0),   // no rank points: off the general board
        Copy(4, 10, 0, 3, 4, 2),  // ties with 2 on both keys: after it, as received
        Copy(5, 30, 1, 3, 9, 9), Copy(6, 0, 0, 0, 0, 0),  // on no board
    };
    struct Case {
        Board board;
        std::vector<int> order;
    };
    // General sorts by points, most first: 5 leads with 30, then come 2 and 4 with 4 single
    // matches and 1 with 8. Single drops 1 and 4, which have no single wins, and puts 2 and 3 with
    // five wins before 5 with one.
    const std::vector<Case> cases = {
        {Board::General, {5, 2, 4, 1}},
        {Board::Single, {2, 3, 5}},
        // Multiplayer wins tie at 3: fewer multiplayer matches first.
        {Board::Multi, {4, 1, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(LeaderboardRanking::Ranked(received, c.board)), c.order)
            << LeaderboardRanking::NameOf(c.board);
    }
}

TEST(LeaderboardRankingTest, EntriesWriteTheirCountsAsEachBoardDoes) {
    const UserFirebase seven = Copy(1, 7, 7, 7, 3, 4);
    struct Case {
        Board board;
        const char* score;
        const char* games;
    };
    // The general count adds both kinds of matches, 3 + 4 = 7. Its numbers and those of the single
    // board are padded to two digits, while the multiplayer board writes them bare.
    const std::vector<Case> cases = {
        {Board::General, "07 pts", "07 games"},
        {Board::Single, "07 wins", "03 games"},
        {Board::Multi, "7 wins", "4 games"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaderboardRanking::ScoreText(seven, c.board), c.score);
        EXPECT_EQ(LeaderboardRanking::GamesText(seven, c.board), c.games);
    }
    // Counts from another device's copy may be anything; their sum must not wrap.
    const UserFirebase huge = Copy(2, 1, 1, 1, 2147483647, 2147483647);
    EXPECT_EQ(LeaderboardRanking::GamesText(huge, Board::General), "4294967294 games");
    // An entry takes 115 units, so 3 give 345; 101 give 11500, not 11615, as the height stops
    // growing at 100 entries.
    EXPECT_EQ(LeaderboardRanking::ContentHeight(3), 345);
    EXPECT_EQ(LeaderboardRanking::ContentHeight(101), 11500);
}

class LeaderboardsScreenTest : public ShellTest {
  protected:
    GameRun& OpenBoards() {
        auto& game = Start();
        game.Load(UIView::SCENE_LEADERBOARDS);
        return game;
    }
    static std::size_t Entries(GameRun& game) { return game.Object("Content").ChildCount(); }
};

TEST_F(LeaderboardsScreenTest, AHundredEntriesAtMostWithTrophiesAndThePlayersOwnEntryTinted) {
    auto& game = OpenBoards();
    const int me = truco::DataUser::Load().Id();
    std::vector<UserFirebase> copies;
    for (int n = 0; n < 101; ++n) {
        copies.push_back(Copy(1000 + n, 200 - n, n % 2, 0, n, 0));
    }
    // Fifty copies hold 200 down to 151 points. The one with id 1050 also has 150, but 50 single
    // matches against none here, so the player's copy goes ahead of it.
    copies.push_back(Copy(me, 150, 0, 0, 0, 0));  // 51st on the general board
    game.View().FirstFillLeaderboard(copies);
    EXPECT_EQ(Entries(game), 100u);
    EXPECT_EQ(game.Object("Content").rect.size.y, 11500);
    EXPECT_FALSE(game.Object("btnAbaGeneral").Button()->interactable);

    const std::string first = "1000";
    // The winner gets a trophy picture and an empty number; id 1003, in fourth place with 200 - 3
    // = 197 points, gets a written one.
    EXPECT_EQ(game.TextOf("textPosition" + first), "");
    EXPECT_EQ(game.Object("ImgBackPosition" + first).Image()->sprite, "Others/trophy");
    EXPECT_EQ(game.Object("ImgBackPosition" + first).Image()->color.b, 0.016f);
    EXPECT_EQ(game.TextOf("textPosition1003"), "04");
    EXPECT_EQ(game.TextOf("textWins1003"), "197 pts");
    EXPECT_EQ(game.Object("imgAvatarLd1003").Image()->sprite, "Characters/Ninja");
    const std::string mine = "General" + std::to_string(me);
    engine::GameObject* own = nullptr;
    // Matched by the end of the name, board and id together, so the test does not depend on what
    // the player's row is called before that.
    for (engine::GameObject* entry : game.Object("Content").Children()) {
        if (entry->Name().ends_with(mine)) {
            own = entry;
        }
    }
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Image()->color.r, LeaderboardRanking::OwnTint().r);
    EXPECT_EQ(game.TextOf("textPosition" + std::to_string(me)), "51");
    EXPECT_EQ(game.Object("Leaderboard" + std::string("RowGeneral1001")).Image()->color.r,
              LeaderboardRanking::Tint(Board::General).r);

    // Another tab empties the list; the hourglass's turn draws that tab's board.
    game.Click("btnAbaSingle");
    EXPECT_EQ(Entries(game), 0u);
    game.Wait(2.5);
    // Only an odd n gave a single win, and there are 50 of those from 1 to 99; the player's copy
    // has none.
    EXPECT_EQ(Entries(game), 50u);
    EXPECT_EQ(game.Object("Content").rect.size.y, 50 * 115);
    EXPECT_EQ(game.TextOf("textWins1001"), "01 wins");
}

TEST_F(LeaderboardsScreenTest, WithoutCopiesTheHourglassStopsAndSaysWhy) {
    auto& game = OpenBoards();
    game.Wait(2.5);
    EXPECT_EQ(Entries(game), 0u);
    // This run has no online session: the server is out of reach.
    EXPECT_EQ(game.TextOf("textLeaderboardMessage"), truco::Translate::MsgFBNoServer());

    // Copies with nobody on the chosen board say so; copies that arrive later fill it.
    game.View().FirstFillLeaderboard({Copy(7, 0, 0, 0, 1, 0)});
    EXPECT_EQ(Entries(game), 0u);
    EXPECT_EQ(game.TextOf("textLeaderboardMessage"), truco::Translate::MsgLeaderboardEmpty());
    // Two multiplayer wins and no points: the general board stays empty, and the copy shows only
    // once the multiplayer tab is drawn.
    game.View().FirstFillLeaderboard({Copy(8, 0, 0, 2, 0, 3)});
    EXPECT_EQ(Entries(game), 0u);
    game.Click("btnAbaMulti");
    game.Wait(2.5);
    EXPECT_EQ(Entries(game), 1u);
    EXPECT_EQ(game.TextOf("textLeaderboardMessage"), "");
    EXPECT_EQ(game.TextOf("textWins8"), "2 wins");
}

}  // namespace
