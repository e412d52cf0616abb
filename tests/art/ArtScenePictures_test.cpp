#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "art/ArtLibrary.h"

namespace truco::art {
namespace {

namespace fs = std::filesystem;

// Every picture path written in the scene and template files, by the groups of the art.
std::set<std::string> PathsInResources() {
    static const std::regex kPath(
        R"re("((?:Decks|Characters|Icons|Others|Coins|Achievements)/[^"]+)")re");
    std::set<std::string> paths;
    const fs::path root = TRUCO_RESOURCES_DIR;
    if (!fs::exists(root)) {
        return paths;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        for (std::sregex_iterator it(body.begin(), body.end(), kPath), end; it != end; ++it) {
            paths.insert((*it)[1]);
        }
    }
    return paths;
}

// A scene that names a picture the art does not draw would show an empty frame.
TEST(ArtScenePicturesTest, EveryPictureTheScenesNameIsDrawn) {
    for (const std::string& path : PathsInResources()) {
        EXPECT_TRUE(ArtLibrary::Knows(path)) << path;
    }
}

}  // namespace
}  // namespace truco::art
