/*
 * Checks which addresses Browser accepts and how it hands them to the program that opens them. The
 * table test covers the address filter alone. The other test replaces the opener with a small
 * script that records its arguments, then compares the record with the address sent. The opener
 * and the log sink are shared settings of the process, so that test puts both back at its end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Browser.h"
#include "engine/DebugLog.h"

namespace {

namespace fs = std::filesystem;

struct Address {
    const char* url;
    bool accepted;
};

class WebAddressTest : public ::testing::TestWithParam<Address> {};

TEST_P(WebAddressTest, OnlyPlainHttpAddressesAreOpened) {
    EXPECT_EQ(engine::Browser::IsWebAddress(GetParam().url), GetParam().accepted) << GetParam().url;
}

// The scheme may be in capitals, but a host must follow it. A space, a line break or a non-ASCII
// letter rules an address out, and so does anything before the scheme, such as a dash that a
// program could read as an option.
INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressTest,
    ::testing::Values(Address{"https://example.org/truco?lang=pt", true},
                      Address{"HTTP://example.org", true}, Address{"http://", false},
                      Address{"https:///path", false}, Address{"ftp://example.org", false},
                      Address{"file:///etc/passwd", false}, Address{"javascript:alert(1)", false},
                      Address{"-https://example.org", false},
                      Address{"https://example.org/a b", false},
                      Address{"https://example.org/\n--new-window", false},
                      Address{"https://exämple.org", false}, Address{"", false}));

TEST(BrowserTest, TheAddressReachesTheOpenerAsOneArgumentAndNeverAShell) {
    fs::path dir = fs::path(testing::TempDir()) / "browser-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path opener = dir / "opener.sh";
    fs::path record = dir / "argv.txt";
    {
        std::ofstream script(opener);
        // Appends each argument in brackets on a line of its own, so an address split in two would
        // show up as two lines.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" << record.string()
               << "'; done\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    engine::Browser::SetOpener(opener.string());

    // A shell would run the touch commands in this text and create a file named pwned. The address
    // has no spaces and is plain ASCII, so it still passes the filter.
    const std::string url = "https://example.org/$(touch%20pwned);touch${IFS}pwned&x=`id`";
    EXPECT_TRUE(engine::Browser::Open(url));
    // The script runs as a separate process, so the test polls for its record for up to 200 * 10
    // ms = 2 s. The file appears before its line is complete, which is why a short pause follows.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::stringstream args;
    args << std::ifstream(record).rdbuf();
    EXPECT_EQ(args.str(), "[" + url + "]\n");
    // Looks in the current folder as well as in the script's, since a stray command could have run
    // in either.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    engine::DebugLog::SetSink([](const std::string&) {});
    EXPECT_FALSE(engine::Browser::Open("file:///etc/passwd"));
    EXPECT_FALSE(engine::Browser::OpenFolder("relative/folder"));
    engine::Browser::SetOpener((dir / "missing-program").string());
    EXPECT_FALSE(engine::Browser::Open("https://example.org"));
    engine::DebugLog::SetSink({});
    engine::Browser::SetOpener("xdg-open");
}

}  // namespace
