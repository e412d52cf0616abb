#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>

namespace truco {

// The real truco-db for tests: started on a free loopback port with a data folder of its own
// (a temporary one unless given), ready once /healthz answers, stopped with SIGTERM (SIGKILL
// after a while) when the object goes. The temporary folder goes with it.
class TrucoDbServer {
  public:
    enum class StoreKind { Memory, Sqlite };

    struct Options {
        StoreKind store = StoreKind::Memory;
        // Empty: a temporary folder, removed at the end.
        std::filesystem::path dataDir;
        // Command-line settings by name without the dashes ("user-rate" = "5"); they replace
        // the helper's defaults, which lift the rate limits so tests sign up freely.
        std::map<std::string, std::string> settings;
    };

    TrucoDbServer();
    explicit TrucoDbServer(Options options);
    ~TrucoDbServer();
    TrucoDbServer(const TrucoDbServer&) = delete;
    TrucoDbServer& operator=(const TrucoDbServer&) = delete;

    unsigned short Port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;
    const std::filesystem::path& DataDir() const { return dataDir_; }
    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }

    // Starts the server (again, on the same data folder) and waits until it answers.
    void Start();
    // SIGTERM, then SIGKILL if it has not ended in time; the exit status (-signal if killed).
    int Stop();
    // SIGKILL at once, as a crash would end it.
    void Kill();
    // What the server wrote to its log.
    std::string Log() const;

    // The truco-db executable these tests were built with.
    static std::filesystem::path Binary();

  private:
    int Wait(int timeoutMs);

    Options options_;
    std::filesystem::path dataDir_;
    std::filesystem::path scratch_;
    bool ownsDataDir_ = false;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

}  // namespace truco
