// The session receives only the copies on the boards' first places; the boards the screen sorts
// from them must be those it would sort from every copy.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "online/OnlineNetwork.h"
#include "view/LeaderboardRanking.h"

namespace truco {
namespace {

using Board = LeaderboardRanking::Board;

// Gives the part of a board that is shown: the ranked users, cut after MAX_ENTRIES. A shorter list
// stays whole.
std::vector<UserFirebase> FirstPlaces(const std::vector<UserFirebase>& users, Board board) {
    auto ranked = LeaderboardRanking::Ranked(users, board);
    if (ranked.size() > static_cast<std::size_t>(LeaderboardRanking::MAX_ENTRIES))
        ranked.resize(LeaderboardRanking::MAX_ENTRIES);
    return ranked;
}

TEST(LeaderboardFromBoards, TheScreenSortsTheSameBoardsFromTheFirstPlacesAsFromEveryCopy) {
    // 600 copies cannot all fit into the 300 that may be received, so the choice of copies matters
    // there; 40 stay below that limit. The number also seeds the generator, so each run draws the
    // same users.
    for (const int copies : {40, 600}) {
        online_test::OnlineNetwork net;
        std::mt19937 random(static_cast<unsigned>(copies));
        auto draw = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        std::vector<UserFirebase> all;
        for (int i = 0; i < copies; ++i) {
            UserFirebase copy;
            copy.id = draw(10000, 999999);
            copy.name = "Player";
            // The narrow ranges make many users tie, which tests that ties are broken alike in
            // both lists.
            copy.winSingle = draw(0, 4);
            copy.winMultiplayer = draw(0, 3);
            copy.rankPoints = draw(-1, 5);
            copy.gameSingle = draw(0, 2);
            copy.gameMultiplayer = draw(0, 2);
            copy.avatar = "Basico";
            copy.lastLogin = "01/02/2026 10:00:00";
            net.Write(FirebasePaths::UserCopy(copy.id), copy.ToJson());
        }
        // The copies are read back from the network because an id drawn twice overwrites the
        // earlier copy, and the reference must hold only what is stored.
        for (const auto& child : net.Read(FirebasePaths::NODE_USERS).Children())
            all.push_back(*UserFirebase::FromJson(child.GetRawJsonValue()));

        auto device = net.Device();
        device->ReceiveUsersData();
        // The request has to be settled before its status and data can be read.
        net.Settle();
        ASSERT_EQ(device->ReceiveUsersDataCom, StatusCom::Success);
        const auto received = device->UsersData();
        ASSERT_TRUE(received.has_value());
        EXPECT_LE(received->size(), 300u);
        for (const Board board : {Board::General, Board::Single, Board::Multi}) {
            SCOPED_TRACE(LeaderboardRanking::NameOf(board) + " of " + std::to_string(copies));
            EXPECT_EQ(FirstPlaces(*received, board), FirstPlaces(all, board));
            // The height depends on the number of ranked users, which may be smaller among the
            // received copies, yet the screen must come out equally high.
            EXPECT_EQ(
                LeaderboardRanking::ContentHeight(
                    LeaderboardRanking::Ranked(*received, board).size()),
                LeaderboardRanking::ContentHeight(LeaderboardRanking::Ranked(all, board).size()));
        }
    }
}

}  // namespace
}  // namespace truco
