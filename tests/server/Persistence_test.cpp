/*
 * Checks that the SQLite-backed server keeps each write it has acknowledged, both when it is
 * killed and when it is asked to stop. Writers runs several threads that put cards at paths of
 * their own and record a write after its 200 arrives. A test waits for some acknowledgements, ends
 * the server under the running threads, joins them, and reads the recorded writes back after a
 * restart. Writes without an answer are not checked, as their outcome is open.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "HttpTestClient.h"
#include "support/TrucoDbServer.h"

namespace truco::server {
namespace {

using nlohmann::json;

// Rounds of the kill loop: a few dozen here; scripts/server-kill-test runs many more.
int KillRounds() {
    const char* rounds = std::getenv("TRUCO_KILL_ROUNDS");
    return rounds ? std::max(1, std::atoi(rounds)) : 16;
}

// The writer is part of the path, so two writers never share a node: writer 2 at index 7 uses
// 10002/Match7.
std::string HandPath(int writer, int index) {
    return "/RoomsTruco08082021/Public/" + std::to_string(10000 + writer) + "/Match" +
           std::to_string(index) + "/TurnCard.json";
}

// Write picks a card by index % 6, so that number has to follow the length of this list.
const char* kCards[] = {"C4", "D7", "SQ", "HA", "S3", "CK"};

// Writers that write one node after another, each remembering what the server acknowledged,
// until the server goes away under them.
class Writers {
  public:
    // The threads start in the constructor's body, when the members they use already exist. next_
    // has its full size by then and is never resized, so a thread can keep a reference into it.
    Writers(unsigned short port, const std::string& idToken, int count, int firstIndex)
        : next_(count, firstIndex) {
        for (int w = 0; w < count; ++w) {
            // The port, token and number are captured by value, because the thread outlives the
            // constructor's parameters and the loop variable.
            threads_.emplace_back([this, port, idToken, w] { Write(port, idToken, w); });
        }
    }
    ~Writers() { Join(); }
    void Join() {
        for (auto& thread : threads_) {
            // Join runs again in the destructor, and joining a thread twice would throw.
            if (thread.joinable()) {
                thread.join();
            }
        }
    }
    int Acknowledged() const { return acknowledged_.load(); }
    // Per writer: the index and card of every acknowledged write.
    std::vector<std::vector<std::pair<int, std::string>>> Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Reads without the lock, so call it after Join. It then gives the index whose write was not
    // acknowledged.
    int NextIndex(int writer) const { return next_[static_cast<std::size_t>(writer)]; }

  private:
    void Write(unsigned short port, const std::string& idToken, int writer) {
        try {
            HttpTestClient client(port);
            client.idToken = idToken;
            // The index moves on only after an acknowledged write, so it stays on the one that
            // failed.
            for (int& index = next_[static_cast<std::size_t>(writer)];; ++index) {
                const std::string card = kCards[index % 6];
                const auto reply = client.Put(HandPath(writer, index), "\"" + card + "\"");
                if (reply.status != 200) {
                    return;
                }
                // The lock is taken after the answer has arrived, so the writers' requests overlap
                // at the server.
                std::lock_guard lock(mutex_);
                // The list grows as needed, so it can be shorter than the number of writers if the
                // later ones had nothing acknowledged.
                if (seen_.size() <= static_cast<std::size_t>(writer)) {
                    seen_.resize(static_cast<std::size_t>(writer) + 1);
                }
                seen_[static_cast<std::size_t>(writer)].emplace_back(index, card);
                ++acknowledged_;
            }
        } catch (const std::exception&) {
            // The server was killed: this writer is done.
        }
    }

    std::vector<int> next_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::vector<std::vector<std::pair<int, std::string>>> seen_;
    std::atomic<int> acknowledged_{0};
};

TEST(PersistenceTest, EveryAcknowledgedWriteSurvivesAKillOfTheServer) {
    constexpr int kWriters = 4;
    TrucoDbServer server(TrucoDbServer::Options{TrucoDbServer::StoreKind::Sqlite, {}, {}});
    HttpTestClient admin(server.Port());
    admin.SignUp();
    std::mt19937 random(20270307);
    std::vector<std::vector<std::pair<int, std::string>>> expected(kWriters);
    std::vector<int> nextIndex(kWriters, 1);
    std::vector<std::size_t> checked(kWriters, 0);
    const int rounds = KillRounds();
    for (int round = 0; round < rounds; ++round) {
        // Counted over the four writers together, so the kill comes at a different depth of work
        // from round to round.
        const int killAfter = std::uniform_int_distribution<int>(1, 25)(random);
        {
            // The writers all start at the highest next index: after 5, 9, 7 and 6 each begins at
            // 9. No path is then written twice, and a recorded card cannot be overwritten by a
            // later round.
            Writers writers(server.Port(), admin.idToken, kWriters,
                            *std::max_element(nextIndex.begin(), nextIndex.end()));
            while (writers.Acknowledged() < killAfter) {
                std::this_thread::yield();
            }
            server.Kill();
            // Joining comes before Seen and NextIndex, so that no late acknowledgement is missed.
            writers.Join();
            const auto seen = writers.Seen();
            for (std::size_t w = 0; w < seen.size(); ++w) {
                expected[w].insert(expected[w].end(), seen[w].begin(), seen[w].end());
            }
            for (int w = 0; w < kWriters; ++w) {
                // The added 1 skips the write in flight at the kill, which may or may not have
                // been stored.
                nextIndex[static_cast<std::size_t>(w)] = writers.NextIndex(w) + 1;
            }
        }
        server.Start();
        HttpTestClient reader(server.Port());
        // The token from before the kill is used again, so the sign-up has to survive as well.
        reader.idToken = admin.idToken;
        // This round's writes after every restart, and all of them after the last.
        for (int w = 0; w < kWriters; ++w) {
            auto& writes = expected[static_cast<std::size_t>(w)];
            // Usually starts after the writes checked in earlier rounds; the last round starts at
            // 0 and reads them all again.
            const std::size_t from = round + 1 == rounds ? 0 : checked[static_cast<std::size_t>(w)];
            checked[static_cast<std::size_t>(w)] = writes.size();
            for (std::size_t i = from; i < writes.size(); ++i) {
                const auto& [index, card] = writes[i];
                ASSERT_EQ(reader.Get(HandPath(w, index)).body, "\"" + card + "\"")
                    << "round " << round << ", writer " << w << ", write " << index;
            }
        }
    }
}

TEST(PersistenceTest, ASigtermAnswersWhatIsInFlightAndEndsCleanly) {
    TrucoDbServer server(TrucoDbServer::Options{TrucoDbServer::StoreKind::Sqlite, {}, {}});
    HttpTestClient admin(server.Port());
    admin.SignUp();
    std::vector<std::vector<std::pair<int, std::string>>> seen;
    {
        Writers writers(server.Port(), admin.idToken, 4, 1);
        while (writers.Acknowledged() < 20) {
            std::this_thread::yield();
        }
        // The stop comes while the writers are still sending. They end when a request fails or is
        // answered with something other than 200.
        EXPECT_EQ(server.Stop(), 0) << server.Log();
        writers.Join();
        seen = writers.Seen();
    }
    server.Start();
    HttpTestClient reader(server.Port());
    reader.idToken = admin.idToken;
    // Goes by the size of seen, which may hold fewer entries than there were writers.
    for (std::size_t w = 0; w < seen.size(); ++w) {
        for (const auto& [index, card] : seen[w]) {
            ASSERT_EQ(reader.Get(HandPath(static_cast<int>(w), index)).body, "\"" + card + "\"");
        }
    }
}

}  // namespace
}  // namespace truco::server
