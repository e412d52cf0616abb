/*
 * Times a player's profile on its way to and from storage: saved and loaded, loaded alone, and
 * encoded and decoded in memory. The first two work in a folder of their own, which TempFolder
 * sets as the storage of DataUser. That setting is shared by the whole process, so a TempFolder
 * must exist before the first Save or Load, and two must not be alive at once.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/AtomicFile.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"
#include "profile/User.h"

namespace {

using truco::DataUser;
using truco::User;

// A long-played profile: the starter items and 98 bought avatars and decks.
User HundredItems() {
    User user;
    // Each turn adds an avatar and a deck, with ids 1 to 49 and 101 to 149, so the two ranges
    // never meet.
    for (int i = 0; i < 49; ++i) {
        user.Items().push_back(std::make_unique<truco::Character>(
            1 + i, "Common" + std::to_string(i), false, 250, "Basic"));
        user.Items().push_back(std::make_unique<truco::CustomDeck>(101 + i, "Cards4", true, 60,
                                                                   "Art" + std::to_string(i)));
    }
    for (auto& item : user.Items())
        item->Status = truco::StatusItem::Available;
    return user;
}

class TempFolder {
  public:
    TempFolder() {
        // Not const, because mkdtemp writes the name it chose over the six X characters.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "truco-bench-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
        DataUser::SetStorage(_path, engine::AtomicFile::Write);
    }
    ~TempFolder() {
        // The storage is changed before the folder goes, so that DataUser is not left pointing at
        // a deleted path.
        DataUser::SetStorage("", {});
        std::filesystem::remove_all(_path);
    }
    // A copy would delete the same folder a second time, while the other object might still be
    // using it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

  private:
    std::string _path;
};

// What every action of the game pays: the profile written whole and read back.
void BM_ProfileSaveAndLoad(benchmark::State& state) {
    TempFolder folder;
    const User user = HundredItems();
    for (auto _ : state) {
        DataUser::Save(user);
        User loaded = DataUser::Load();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_ProfileSaveAndLoad)->Unit(benchmark::kMicrosecond);

void BM_ProfileLoad(benchmark::State& state) {
    TempFolder folder;
    // Saved once before the loop, so that there is a profile to load and its writing is not timed.
    DataUser::Save(HundredItems());
    for (auto _ : state) {
        User loaded = DataUser::Load();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);

// The encoding alone, without the disk.
void BM_ProfileEncodeAndDecode(benchmark::State& state) {
    const User user = HundredItems();
    for (auto _ : state) {
        const auto bytes = DataUser::Serialize(user);
        std::string why;
        auto decoded = DataUser::Deserialize(bytes, why);
        benchmark::DoNotOptimize(decoded);
    }
    // Encoded once more outside the loop, so that taking the size adds nothing to the time.
    state.counters["bytes"] = static_cast<double>(DataUser::Serialize(user).size());
}
BENCHMARK(BM_ProfileEncodeAndDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
