#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace truco::server {

// Token buckets, one per key (a user id or an address): `rate` requests a second on average,
// up to `burst` at once. Buckets that have filled up again are forgotten, so a flood of new keys
// cannot grow the table without end.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst);

    // True when the key may make one more request now; otherwise the seconds to wait.
    bool Allow(const std::string& key, Clock::time_point now, int& retryAfterSeconds);

  private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 32;
    static constexpr std::size_t kPruneAbove = 50000;

    void Prune(Shard& shard, Clock::time_point now);
    double Refilled(const Bucket& bucket, Clock::time_point now) const;

    double rate_;
    double burst_;
    std::array<Shard, kShards> shards_;
};

}  // namespace truco::server
