// The settings file as a player may leave it after editing it by hand: read by the store, which
// either takes every value or sets the file aside, and then saves and reloads what it holds.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "FuzzInput.h"
#include "engine/DebugLog.h"
#include "engine/SettingsStore.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        engine::DebugLog::SetSink([](const std::string&) {});
        return std::filesystem::temp_directory_path() /
               ("truco-fuzz-settings-" + std::to_string(::getpid()));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    {
        std::ofstream out(Folder() / engine::SettingsStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SettingsStore store(Folder());
    bool setAside = std::filesystem::exists(Folder() / "settings.json.damaged");
    fuzz::Check(store.LoadError().empty() != setAside, "a damaged file neither reported nor kept");
    fuzz::Check(store.SetInt("FuzzKey", 7), "the store cannot save");
    engine::SettingsStore again(Folder());
    fuzz::Check(again.LoadError().empty(), "the store cannot read its own file");
    fuzz::Check(again.GetInt("FuzzKey") == 7, "a saved value is lost");
    std::filesystem::remove_all(Folder());
    return 0;
}
