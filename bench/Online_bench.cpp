/*
 * Times two parts of online play without a network: the hashing of a room password, and the
 * refresh of the rooms list. The list is read from an in-memory tree that BusyTree fills with room
 * records and match data, at the paths FirebasePaths gives. One benchmark reads that tree whole
 * and the other only the room records, and both report the bytes of JSON they got, so that time
 * and size can be compared side by side.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "model/Card.h"
#include "online/FirebasePaths.h"
#include "online/PlayedFirebase.h"
#include "online/Room.h"
#include "online/RoomPassword.h"
#include "platform/database/DbPath.h"
#include "platform/database/MemoryJsonTree.h"
#include "profile/User.h"

namespace {

using truco::FirebasePaths;
using truco::Room;

// The hash a private room's password gets, at the cost players get: it is why the hash is made
// on the request's worker thread and not in a frame.
void BM_RoomPasswordHash(benchmark::State& state) {
    // Fetched before the loop, so that only the hashing is timed.
    const auto cost = truco::RoomPassword::Interactive();
    for (auto _ : state)
        benchmark::DoNotOptimize(truco::RoomPassword::Hash("Segredo", cost));
}
BENCHMARK(BM_RoomPasswordHash)->Unit(benchmark::kMillisecond);

// A busy tree: rooms with two hands of match data each, all played to the last trick.
std::shared_ptr<truco::MemoryJsonTree> BusyTree(int rooms) {
    auto tree = std::make_shared<truco::MemoryJsonTree>();
    const truco::User user;
    for (int r = 0; r < rooms; ++r) {
        // Even numbers become public rooms and odd ones private: 50 rooms give 25 of each, named
        // 10000 to 10049.
        const std::string type = r % 2 == 0 ? Room::TYPE_PUBLIC : Room::TYPE_PRIVATE;
        const std::string name = std::to_string(10000 + r);
        const Room room(name, "open", type, user);
        tree->Write(truco::DbPath(FirebasePaths::InfoRoom(type, name)),
                    nlohmann::json::parse(room.ToJson()));
        // Each hand takes 17 writes: four hands of cards, twelve plays and the turn card. With two
        // hands and its record, a room comes to 35 writes, and 50 rooms to 1750.
        for (int hand = 1; hand <= 2; ++hand) {
            const std::string match = FirebasePaths::Match(type, name, hand);
            for (int seat = 0; seat < 4; ++seat) {
                // Every seat gets the same cards, as only the amount and shape of the data matter
                // to the reads.
                tree->Write(truco::DbPath(FirebasePaths::Hand(match, seat)),
                            nlohmann::json::array({"C4", "D7", "SQ"}));
                for (int round = 0; round < 3; ++round) {
                    const truco::PlayedFirebase played(round, truco::Card("HA"), seat);
                    tree->Write(truco::DbPath(FirebasePaths::Played(match, round, seat)),
                                nlohmann::json::parse(played.ToJson()));
                }
            }
            tree->Write(truco::DbPath(FirebasePaths::TurnCard(match)), "S3");
        }
    }
    return tree;
}

// What one refresh of the rooms list reads: the whole root, against only each room's record.
void BM_RoomsListWholeRoot(benchmark::State& state) {
    const auto tree = BusyTree(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The text is parsed as JSON but no Room is built from it, while the benchmark below
        // builds one for each record.
        const auto root = tree->Read(truco::DbPath(FirebasePaths::NODE_ROOT));
        bytes = root.GetRawJsonValue().size();
        benchmark::DoNotOptimize(nlohmann::json::parse(root.GetRawJsonValue()));
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RoomsListWholeRoot)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_RoomsListInfoRoomOnly(benchmark::State& state) {
    const auto tree = BusyTree(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Starts again at zero in each iteration, because the two room types add to it; otherwise
        // the counter would grow with the number of iterations.
        bytes = 0;
        for (const char* type : {Room::TYPE_PUBLIC, Room::TYPE_PRIVATE}) {
            // One read per type brings back only the InfoRoom child of each room, so the match
            // data stays out of the JSON.
            const auto rooms =
                tree->ReadChildOfEach(truco::DbPath(FirebasePaths::TypeNode(type)), "InfoRoom");
            bytes += rooms.GetRawJsonValue().size();
            for (const auto& child : rooms.Children())
                benchmark::DoNotOptimize(Room::FromJson(child.GetRawJsonValue()));
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RoomsListInfoRoomOnly)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
