#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/TrucoDbServer.h"

namespace truco {
namespace {

// The summary line of truco-load's matches run, as name=value pairs.
std::map<std::string, std::string> Summary(const std::string& output) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("summary ", 0) != 0)
            continue;
        const std::regex pair("([a-z0-9_]+)=([^ ]+)");
        for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it)
            fields[(*it)[1]] = (*it)[2];
    }
    return fields;
}

// A few seconds of two real online matches against a real truco-db on the real clock, through
// the game's HTTP clients: eight devices sign in, two public rooms fill, hands are dealt and
// moves reach every other device, with no request failing and no timer running out.
TEST(OnlineMatchLoad, TwoRealMatchesDealAndPlayMovesThatReachEveryDevice) {
    TrucoDbServer::Options options;
    options.store = TrucoDbServer::StoreKind::Sqlite;
    TrucoDbServer server(options);
    const std::string command = std::string(TRUCO_LOAD_BINARY) + " matches --server " +
                                server.BaseUrl() +
                                " --matches 2 --spread 1 --warmup 0 --seconds 12 --grace 8 "
                                "--setup-timeout 60 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    const auto summary = Summary(output);
    ASSERT_EQ(summary.count("moves"), 1u) << output;
    EXPECT_EQ(summary.at("seated"), "2") << output;
    EXPECT_GE(std::stoi(summary.at("moves")), 1) << output;
    EXPECT_EQ(summary.at("failed_requests"), "0") << output;
    EXPECT_EQ(summary.at("by_time"), "0") << output;
}

}  // namespace
}  // namespace truco
