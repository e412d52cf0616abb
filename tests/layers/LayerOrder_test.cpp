#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace layers {
namespace {

namespace fs = std::filesystem;

// The headers each folder may include, as prefixes of paths from the top of the repository; a
// folder's own headers are among them. The order, from the bottom:
//   text <- model <- profile <- online <- view <- controller <- app
// with platform, engine, art and sound below every game rule and screen. The rules and the
// profile run the same in a test, a simulation, the window and the tools, so they include no
// engine, platform or screen; online reaches the outside only through the database and sign-in
// interfaces; the art names the cards as the rules do (suits, the letters of the ranks) and
// nothing else of the model. The server is a program of its own that speaks its protocol over
// HTTP: it shares no code of the game, so that the game may change without touching it.
const std::map<std::string, std::vector<std::string>>& Allowed() {
    static const std::map<std::string, std::vector<std::string>> allowed = {
        {"text", {"src/text/"}},
        {"model", {"src/text/", "src/model/"}},
        {"profile", {"src/text/", "src/model/", "src/profile/"}},
        {"online",
         {"src/text/", "src/model/", "src/profile/", "src/online/", "src/platform/database/",
          "src/platform/signin/"}},
        {"platform", {"src/platform/"}},
        {"engine", {"src/engine/"}},
        {"art", {"src/engine/", "src/art/", "src/model/Suit.h", "src/model/Card.h"}},
        {"sound", {"src/engine/", "src/sound/"}},
        {"view",
         {"src/text/", "src/model/", "src/profile/", "src/online/", "src/platform/", "src/engine/",
          "src/art/", "src/sound/", "src/view/"}},
        {"controller",
         {"src/text/", "src/model/", "src/profile/", "src/online/", "src/platform/", "src/engine/",
          "src/art/", "src/sound/", "src/view/", "src/controller/"}},
        {"app",
         {"src/text/", "src/model/", "src/profile/", "src/online/", "src/platform/", "src/engine/",
          "src/art/", "src/sound/", "src/view/", "src/controller/", "src/app/"}},
        {"server", {"server/"}},
    };
    return allowed;
}

// The window and the headless screen are the app's choice: only the engine and the app name a
// backend.
bool NamesABackend(const std::string& header) {
    return header.starts_with("src/engine/sdl/") || header.starts_with("src/engine/headless/");
}

// "view" for src/view/UIView.h, "server" for server/store/Store.h, nothing for other paths.
std::optional<std::string> FolderOf(const std::string& file) {
    if (file.starts_with("server/")) {
        return "server";
    }
    if (!file.starts_with("src/")) {
        return std::nullopt;
    }
    const std::size_t end = file.find('/', 4);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return file.substr(4, end - 4);
}

bool MayInclude(const std::string& file, const std::string& header) {
    const std::optional<std::string> folder = FolderOf(file);
    if (!folder) {
        return false;
    }
    const auto rule = Allowed().find(*folder);
    if (rule == Allowed().end()) {
        return false;
    }
    if (NamesABackend(header) && *folder != "engine" && *folder != "app") {
        return false;
    }
    return std::any_of(rule->second.begin(), rule->second.end(),
                       [&](const std::string& prefix) { return header.starts_with(prefix); });
}

// The quoted includes of a source text, in order; angle-bracket includes are the system's.
std::vector<std::string> QuotedIncludes(const std::string& text) {
    static const std::regex kInclude(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, kInclude)) {
            found.push_back(match[1]);
        }
    }
    return found;
}

// Where an include of file leads, from the top of the repository: beside the file first, then
// from src/ as the compiler looks, then from server/ for the server's own folders.
std::optional<std::string> Resolve(const fs::path& root, const std::string& file,
                                   const std::string& include) {
    const fs::path beside = fs::path(file).parent_path() / include;
    std::vector<fs::path> candidates = {beside, fs::path("src") / include};
    if (file.starts_with("server/")) {
        candidates.push_back(fs::path("server") / include);
    }
    for (const fs::path& candidate : candidates) {
        if (fs::exists(root / candidate)) {
            return candidate.lexically_normal().generic_string();
        }
    }
    return std::nullopt;
}

bool IsSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

struct Scan {
    std::vector<std::string> files;
    std::vector<std::string> faults;
};

Scan ScanTree(const fs::path& root) {
    Scan scan;
    for (const char* top : {"src", "server"}) {
        if (!fs::exists(root / top)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) {
                continue;
            }
            const std::string file = fs::relative(entry.path(), root).generic_string();
            scan.files.push_back(file);
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const std::string& include : QuotedIncludes(text.str())) {
                const std::optional<std::string> header = Resolve(root, file, include);
                if (!header) {
                    scan.faults.push_back(file + " includes \"" + include +
                                          "\", which is no header of src/ or server/");
                } else if (!MayInclude(file, *header)) {
                    scan.faults.push_back(file + " includes " + *header);
                }
            }
        }
    }
    std::sort(scan.files.begin(), scan.files.end());
    std::sort(scan.faults.begin(), scan.faults.end());
    return scan;
}

TEST(LayerOrder, EachFolderIncludesOnlyWhatLiesBelowIt) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"src/controller/GameController.cpp", "src/view/UIView.h", true},
        {"src/view/UIViewShell.cpp", "src/controller/SfxController.h", false},
        {"src/view/UIView.h", "src/view/SoundEffects.h", true},
        {"src/view/TableScreenDeal.cpp", "src/app/GameBehaviours.h", false},
        {"src/app/AppWiring.cpp", "src/controller/AdsController.h", true},
        {"src/model/Truco.cpp", "src/text/Translate.h", true},
        {"src/model/Card.cpp", "src/engine/Engine.h", false},
        {"src/model/Truco.cpp", "src/profile/User.h", false},
        {"src/profile/DataUser.cpp", "src/engine/AtomicFile.h", false},
        {"src/profile/User.cpp", "src/platform/database/DbSnapshot.h", false},
        {"src/profile/User.cpp", "src/view/UIView.h", false},
        {"src/text/Translate.cpp", "src/model/Card.h", false},
        {"src/online/Room.cpp", "src/platform/database/RealtimeDatabase.h", true},
        {"src/online/Room.cpp", "src/platform/signin/SignInService.h", true},
        {"src/online/Room.cpp", "src/platform/ads/AdsService.h", false},
        {"src/online/Room.cpp", "src/engine/Engine.h", false},
        {"src/online/Room.cpp", "src/view/UIView.h", false},
        {"src/engine/Engine.cpp", "src/model/Random.h", false},
        {"src/platform/ads/TestModeAdsService.cpp", "src/profile/User.h", false},
        {"src/art/CardPainter.cpp", "src/model/Card.h", true},
        {"src/art/ArtLibrary.cpp", "src/model/Truco.h", false},
        {"src/art/Canvas.h", "src/engine/Image.h", true},
        {"src/sound/Synth.cpp", "src/art/Canvas.h", false},
        {"src/sound/Synth.cpp", "src/view/UIView.h", false},
        {"src/view/MainMenuScreen.cpp", "src/engine/sdl/SdlBackend.h", false},
        {"src/controller/GameController.cpp", "src/engine/headless/HeadlessBackend.h", false},
        {"src/app/main.cpp", "src/engine/sdl/SdlBackend.h", true},
        {"src/engine/sdl/SdlBackend.cpp", "src/engine/headless/SoftwareRenderer.h", true},
        {"server/store/SqliteStore.cpp", "server/store/Store.h", true},
        {"server/http/Router.cpp", "src/platform/database/DbSnapshot.h", false},
        {"server/http/Router.cpp", "src/model/Card.h", false},
        {"tools/sim/Main.cpp", "src/model/Card.h", false},
        {"src/newfolder/Thing.cpp", "src/model/Card.h", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayInclude(c.file, c.header), c.allowed) << c.file << " -> " << c.header;
    }
}

TEST(LayerOrder, OnlyQuotedIncludeLinesCount) {
    const std::string text =
        "#include \"model/Card.h\"\n"
        "  #  include \"view/UIView.h\" // the facade\n"
        "#include <vector>\n"
        "// #include \"controller/SfxController.h\"\n"
        "const char* s = \"#include \\\"app/x.h\\\"\";\n"
        "#include\"engine/Engine.h\"\n";
    EXPECT_EQ(QuotedIncludes(text),
              (std::vector<std::string>{"model/Card.h", "view/UIView.h", "engine/Engine.h"}));
}

TEST(LayerOrder, IncludesLeadBesideTheFileThenFromSrcThenWithinTheServer) {
    const fs::path root = TRUCO_SOURCE_DIR;
    EXPECT_EQ(Resolve(root, "src/view/UIViewShell.cpp", "view/UIView.h"), "src/view/UIView.h");
    EXPECT_EQ(Resolve(root, "src/view/UIViewShell.cpp", "UIView.h"), "src/view/UIView.h");
    EXPECT_EQ(Resolve(root, "src/app/main.cpp", "engine/sdl/SdlBackend.h"),
              "src/engine/sdl/SdlBackend.h");
    EXPECT_EQ(Resolve(root, "src/app/main.cpp", "no/Such.h"), std::nullopt);
}

TEST(LayerOrder, EveryIncludeOfTheGameAndTheServerFollowsTheOrder) {
    const Scan scan = ScanTree(TRUCO_SOURCE_DIR);
    // A scan that read nothing would pass whatever the sources say.
    ASSERT_TRUE(std::binary_search(scan.files.begin(), scan.files.end(), "src/view/UIView.h"));
    ASSERT_TRUE(std::binary_search(scan.files.begin(), scan.files.end(),
                                   "src/controller/GameController.cpp"));
    std::string faults;
    for (const std::string& fault : scan.faults) {
        faults += "\n  " + fault;
    }
    EXPECT_TRUE(scan.faults.empty()) << "includes against the order of the layers:" << faults;
}

}  // namespace
}  // namespace layers
