#include "platform/database/DbServerAddress.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace truco {
namespace {

class DbServerAddressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of its own, so that runs of the suite side by side never share one.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "truco-server-address-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        settings = folder / DbServerAddress::SETTINGS_FILE;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void WriteSettings(const std::string& text) { std::ofstream(settings) << text; }

    std::filesystem::path folder;
    std::filesystem::path settings;
};

TEST_F(DbServerAddressTest, TheOptionBeatsTheEnvironmentWhichBeatsTheFileWhichBeatsTheDefault) {
    struct Case {
        std::string what;
        std::optional<std::string> option;
        const char* environment;
        std::string file;
        std::string url;
        std::string source;
    };
    const std::string fromFile = R"({"server": "https://file.example:8443/"})";
    const std::vector<Case> cases{
        {"all given", "http://option.example:1", "http://env.example:2", fromFile,
         "http://option.example:1", "--server"},
        {"no option", std::nullopt, "http://env.example:2", fromFile, "http://env.example:2",
         "TRUCO_SERVER"},
        {"an empty variable counts as none", std::nullopt, "", fromFile,
         "https://file.example:8443", "file"},
        {"only the file", std::nullopt, nullptr, fromFile, "https://file.example:8443", "file"},
        {"a file without the entry", std::nullopt, nullptr, R"({"language": 2})",
         "http://127.0.0.1:8765", "default"},
        {"nothing at all", std::nullopt, nullptr, "", "http://127.0.0.1:8765", "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(settings);
        if (!c.file.empty())
            WriteSettings(c.file);
        const auto address = DbServerAddress::Resolve(c.option, c.environment, settings);
        EXPECT_EQ(address.Url, c.url);
        EXPECT_EQ(address.Source, c.source == "file" ? settings.string() : c.source);
    }
}

TEST_F(DbServerAddressTest, ABadAddressOrADamagedFileIsReportedWithItsSource) {
    struct Case {
        std::string what;
        std::optional<std::string> option;
        std::string file;
        std::string sourceInMessage;
    };
    const std::vector<Case> cases{
        {"another scheme", "file:///etc/passwd", "", "--server"},
        {"no scheme", "127.0.0.1:8765", "", "--server"},
        {"no host", "http://", "", "--server"},
        {"a path", "http://db.example/tree", "", "--server"},
        {"a query", "http://db.example?x=1", "", "--server"},
        {"credentials", "https://user:secret@db.example", "", "--server"},
        {"a port out of range", "http://db.example:70000", "", "--server"},
        {"an empty port", "http://db.example:", "", "--server"},
        {"a blank in the host", "http://db example", "", "--server"},
        {"a damaged file", std::nullopt, R"({"server": )", "server.json"},
        {"not an object", std::nullopt, R"(["http://db.example"])", "server.json"},
        {"an entry that is not text", std::nullopt, R"({"server": 8765})", "server.json"},
        {"a bad address in the file", std::nullopt, R"({"server": "ftp://db.example"})",
         "server.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(settings);
        if (!c.file.empty())
            WriteSettings(c.file);
        try {
            DbServerAddress::Resolve(c.option, nullptr, settings);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.sourceInMessage), std::string::npos)
                << refused.what();
        }
    }
}

TEST(DbServerAddress, AcceptsHostsPortsAndIpv6Addresses) {
    for (const std::string url : {"http://127.0.0.1:8765", "https://db.truco.example",
                                  "http://[::1]:8765", "http://[::1]", "https://a-b.example:443"}) {
        EXPECT_EQ(DbServerAddress::Problem(url), std::nullopt) << url;
    }
}

}  // namespace
}  // namespace truco
