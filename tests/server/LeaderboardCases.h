// The leaderboards a store keeps as the profile copies are written, checked against the boards'
// sort of every copy. Each store's tests include this file and run the cases on their store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/LeaderboardIndex.h"
#include "store/Store.h"

namespace truco::server {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoardEntry. It makes a failed comparison show the key and the copy.
inline void PrintTo(const BoardEntry& entry, std::ostream* out) {
    *out << entry.key << " " << entry.copy;
}

}  // namespace truco::server

namespace truco::server::leaderboard_cases {

using nlohmann::json;

// The parameter of the suites: how to open one kind of store and how much random work to give it.
struct LeaderboardStoreKind {
    const char* name;
    // Called again on the same folder to reopen a store, so a store that keeps a file must find
    // its earlier data there.
    std::function<std::unique_ptr<Store>(const std::filesystem::path& folder)> open;
    // How many random sets of copies a run checks (more with TRUCO_LEADERBOARD_SEEDS).
    int seeds;
    // How many copies the random tests write for each seed.
    int copies;
};

// The environment can raise the number but not lower it: with 10 seeds, "50" gives 50, while "4"
// or text that is no number leaves 10.
inline int SeedsFor(const LeaderboardStoreKind& kind) {
    if (const char* more = std::getenv("TRUCO_LEADERBOARD_SEEDS")) {
        return std::max(kind.seeds, std::atoi(more));
    }
    return kind.seeds;
}

inline NodePath CopyPath(const std::string& key) {
    return LeaderboardIndex::Copies().Child(key);
}

// The boards as a player reads them off every copy: the copies in key order, those with a score
// above 0, by score (descending), then games (ascending), equal ones in the order they came;
// the first hundred.
inline std::vector<BoardEntry> SortedTop(const std::map<std::string, json>& copies,
                                         const std::string& score, const std::string& games) {
    std::vector<std::pair<std::string, json>> kept;
    for (const auto& [key, copy] : copies) {  // std::map: keys in byte order, as a read lists them
        // A score of 0 or below keeps a copy off this board, though the same copy may stand on
        // another.
        if (copy.at(score).get<long long>() > 0) {
            kept.emplace_back(key, copy);
        }
    }
    // The sort must be stable: copies equal in score and games keep the key order in which the map
    // delivered them, so "1000" stays before "20".
    std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
        const auto scoreA = a.second.at(score).template get<long long>();
        const auto scoreB = b.second.at(score).template get<long long>();
        if (scoreA != scoreB) {
            return scoreA > scoreB;
        }
        return a.second.at(games).template get<long long>() <
               b.second.at(games).template get<long long>();
    });
    std::vector<BoardEntry> top;
    // The limit of 100 has to agree with LeaderboardIndex::kTop, because ExpectBoardsMatch
    // compares the sizes of both lists.
    for (std::size_t i = 0; i < kept.size() && i < 100; ++i) {
        // The copy is compared as text, so a store has to return the same serialization that dump
        // gives.
        top.push_back({kept[i].first, kept[i].second.dump()});
    }
    return top;
}

// Keeps copies_ as a plain mirror of what the store should hold. The write helpers change both,
// and ExpectBoardsMatch compares the store's boards with a full sort of the mirror, so a test that
// commits by itself must update copies_ too.
class LeaderboardTest : public ::testing::TestWithParam<LeaderboardStoreKind> {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. A parameterized test's
        // name contains a slash, so the folder has more than one level and create_directories is
        // needed.
        folder_ = std::filesystem::temp_directory_path() /
                  ("truco-leaderboard-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The store is closed before its files are deleted.
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    void Open() {
        // The old store goes first, so that two stores never have the same folder open at once.
        store_.reset();
        store_ = GetParam().open(folder_);
        // The mirror is emptied even if the folder still holds data. A test that reopens a filled
        // store has to set copies_ again afterwards.
        copies_.clear();
    }
    // An empty store: each random set of copies starts from nothing.
    void OpenEmpty() {
        store_.reset();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Open();
    }

    // Small ranges, so that many copies tie on the score and on the games too. Keys of several
    // lengths, so that their byte order is not the order of their numbers.
    json RandomCopy(std::mt19937& random, const std::string& key) {
        auto draw = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // Rank points start at -2, so some copies have to be left off a board. The key has at most
        // six digits, which fits the int that stoi returns.
        return json{{"id", std::stoi(key)},         {"recoveryPassword", 0},
                    {"name", "Player " + key},      {"winSingle", draw(0, 6)},
                    {"winMultiplayer", draw(0, 4)}, {"rankPoints", draw(-2, 8)},
                    {"gameSingle", draw(0, 3)},     {"gameMultiplayer", draw(0, 3)},
                    {"avatar", "Basico"},           {"lastLogin", "01/02/2026 10:00:00"}};
    }
    std::string RandomKey(std::mt19937& random) {
        // Two to six digits with no leading zero. In byte order "100000" comes before "99", which
        // a numeric sort would turn around.
        const int digits = std::uniform_int_distribution<int>(2, 6)(random);
        std::string key = std::to_string(std::uniform_int_distribution<int>(1, 9)(random));
        while (static_cast<int>(key.size()) < digits) {
            key += std::to_string(std::uniform_int_distribution<int>(0, 9)(random));
        }
        return key;
    }

    void Commit(WriteBatch batch) { ASSERT_TRUE(store_->Commit(batch).applied); }
    // The store is written first and the mirror after it; an existing key is overwritten in both.
    void WriteCopy(const std::string& key, const json& copy) {
        WriteBatch batch;
        batch.writes.push_back({CopyPath(key), copy});
        Commit(std::move(batch));
        copies_[key] = copy;
    }
    void RemoveCopy(const std::string& key) {
        WriteBatch batch;
        // A write without a value removes the node.
        batch.writes.push_back({CopyPath(key), std::nullopt});
        Commit(std::move(batch));
        copies_.erase(key);
    }

    void ExpectBoardsMatch(const std::string& when) {
        for (const auto& board : LeaderboardIndex::Boards()) {
            const auto top = store_->Leaderboard(board, LeaderboardIndex::kTop);
            const auto expected = SortedTop(copies_, board.score, board.tie);
            // Equal sizes are asserted first, so the loop below can index both lists with the same
            // number.
            ASSERT_EQ(top.size(), expected.size()) << board.name << " " << when;
            for (std::size_t i = 0; i < top.size(); ++i) {
                ASSERT_EQ(top[i], expected[i]) << board.name << " place " << i + 1 << " " << when;
            }
        }
    }

    std::filesystem::path folder_;
    std::unique_ptr<Store> store_;
    std::map<std::string, json> copies_;
};

TEST_P(LeaderboardTest, TheBoardsAreTheFirstHundredOfTheSortOfEveryCopy) {
    for (int seed = 1; seed <= SeedsFor(GetParam()); ++seed) {
        OpenEmpty();
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        // Some copies one by one, the rest in batches of several copies, as a PATCH writes them.
        WriteBatch batch;
        for (int i = 0; i < GetParam().copies; ++i) {
            std::string key = RandomKey(random);
            // Keys are drawn again until they are new, so each write here adds a copy and none
            // replaces one.
            while (copies_.contains(key)) {
                key = RandomKey(random);
            }
            const json copy = RandomCopy(random, key);
            if (i % 3 == 0) {
                WriteCopy(key, copy);
                continue;
            }
            batch.writes.push_back({CopyPath(key), copy});
            // The mirror runs ahead of the store until the batch is committed, which also keeps a
            // key from entering the same batch twice.
            copies_[key] = copy;
            if (batch.writes.size() == 8) {
                // The exchange hands over the full batch and leaves an empty one to fill next.
                Commit(std::exchange(batch, {}));
            }
        }
        // This batch may be empty: of 300 copies 200 go into batches, exactly 25 of eight, and the
        // commit must still count as applied. Of 250 copies, 166 leave six for this last batch.
        Commit(std::move(batch));
        ExpectBoardsMatch("seed " + std::to_string(seed));
    }
}

TEST_P(LeaderboardTest, RewritingAndRemovingCopiesMovesThemOnTheBoards) {
    for (int seed = 1; seed <= SeedsFor(GetParam()); ++seed) {
        OpenEmpty();
        // The offset of 1000 gives this test other random sequences than the test above.
        std::mt19937 random(static_cast<std::mt19937::result_type>(1000 + seed));
        for (int i = 0; i < GetParam().copies; ++i) {
            const std::string key = RandomKey(random);
            // Keys may repeat here, and a repeated key is already a rewrite of an earlier copy.
            WriteCopy(key, RandomCopy(random, key));
        }
        for (int change = 0; change < GetParam().copies / 3; ++change) {
            // The range ends at size() - 1, so a copy must be left. One change in four removes
            // one, and there are a third as many changes as writes: 300 writes lead to 100 changes
            // and 25 removals.
            auto picked = copies_.begin();
            std::advance(picked,
                         std::uniform_int_distribution<std::size_t>(0, copies_.size() - 1)(random));
            // The key is copied because RemoveCopy erases the element that picked points to.
            const std::string key = picked->first;
            switch (change % 4) {
                case 0:
                    RemoveCopy(key);
                    break;
                case 1: {
                    // A write inside the copy moves it as well.
                    WriteBatch batch;
                    const int points = std::uniform_int_distribution<int>(-1, 9)(random);
                    // The write addresses a single number below the copy, so the store has to work
                    // out from the path which copy to place anew. At 0 or -1 points the copy must
                    // leave the board that ranks by rankPoints.
                    batch.writes.push_back({CopyPath(key).Child("rankPoints"), points});
                    Commit(std::move(batch));
                    copies_[key]["rankPoints"] = points;
                    break;
                }
                default:
                    WriteCopy(key, RandomCopy(random, key));
                    break;
            }
        }
        ExpectBoardsMatch("after the changes, seed " + std::to_string(seed));
    }
}

TEST_P(LeaderboardTest, AWriteOverEveryCopyAtOnceReplacesTheBoards) {
    Open();
    std::mt19937 random(7);
    for (int i = 0; i < 12; ++i) {
        const std::string key = RandomKey(random);
        WriteCopy(key, RandomCopy(random, key));
    }
    json all = json::object();
    std::map<std::string, json> replaced;
    for (int i = 0; i < 8; ++i) {
        const std::string key = RandomKey(random);
        replaced[key] = RandomCopy(random, key);
        // A key drawn twice replaces its earlier copy in both all and replaced, so the two stay
        // equal.
        all[key] = replaced[key];
    }
    WriteBatch batch;
    // One write to the parent node replaces its children: the twelve old copies must leave the
    // boards unless their key is among the new ones.
    batch.writes.push_back({LeaderboardIndex::Copies(), all});
    Commit(std::move(batch));
    copies_ = replaced;
    ExpectBoardsMatch("after the whole node was written");

    WriteBatch removal;
    // Removing the parent names no single copy, yet the boards have to end up empty.
    removal.writes.push_back({LeaderboardIndex::Copies(), std::nullopt});
    Commit(std::move(removal));
    copies_.clear();
    ExpectBoardsMatch("after the whole node was removed");
}

TEST_P(LeaderboardTest, ARefusedBatchLeavesTheBoardsAsTheyWere) {
    Open();
    const json copy = json{{"id", 12345},         {"recoveryPassword", 0},
                           {"name", "Ana"},       {"winSingle", 3},
                           {"winMultiplayer", 1}, {"rankPoints", 9},
                           {"gameSingle", 4},     {"gameMultiplayer", 2},
                           {"avatar", "Basico"},  {"lastLogin", "01/02/2026 10:00:00"}};
    WriteCopy("12345", copy);
    WriteBatch stale;
    // The condition does not hold for the copy just written, so the whole batch has to be refused.
    stale.conditions.push_back({CopyPath("12345"), "0"});
    json changed = copy;
    changed["rankPoints"] = 50;
    stale.writes.push_back({CopyPath("12345"), changed});
    // Calls the store directly, since the Commit helper asserts success. The mirror keeps 9
    // points, so 50 showing up on a board would fail the comparison.
    EXPECT_FALSE(store_->Commit(stale).applied);
    ExpectBoardsMatch("after a refused write");
    // The copy has single wins, multiplayer wins and points above 0, so the empty answer comes
    // from the limit of 0.
    EXPECT_TRUE(store_->Leaderboard(LeaderboardIndex::Boards()[0], 0).empty());
}

}  // namespace truco::server::leaderboard_cases
