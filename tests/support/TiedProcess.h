#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace truco {

// Starts a program for a test: its output goes to `log`, `environment` is added to the test's
// own, and it gets SIGKILL when the test program ends, however it ends (a failed assertion, a
// crash, a time-out of the test runner), so that nothing outlives the run. It keeps none of the
// test program's other files open, so it holds no lock of the caller.
pid_t StartTiedProcess(const std::vector<std::string>& args, const std::filesystem::path& log,
                       const std::map<std::string, std::string>& environment = {});

// A connection to the loopback port whose sends and receives give up after `seconds`; -1 when
// nothing listens there.
int ConnectLoopback(unsigned short port, int seconds);

// An answer of 200 to GET <path> on the loopback port.
bool AnswersOk(unsigned short port, const std::string& path);

// A loopback port free at the moment.
unsigned short FreeLoopbackPort();

}  // namespace truco
