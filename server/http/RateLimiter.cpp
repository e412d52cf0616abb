/*
 * Keeps a token bucket per key in hash-selected shards, each with its own mutex, so different keys
 * rarely wait for each other. Buckets refill only when looked at, from the time since their last
 * use.
 */
#include "http/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace truco::server {

// Below 1 a bucket could never hold the whole token a request costs.
RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(burst, 1.0)) {}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    return std::min(burst_, bucket.tokens + std::max(seconds, 0.0) * rate_);
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now, int& retryAfterSeconds) {
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = it->second;
    bucket.tokens = Refilled(bucket, now);
    bucket.updated = now;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        if (fresh && shard.buckets.size() > kPruneAbove) {
            Prune(shard, now);
        }
        return true;
    }
    // Rounded up: with 0.25 tokens and rate 0.5, 1.5 s becomes 2.
    retryAfterSeconds =
        rate_ > 0 ? std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / rate_))) : 60;
    return false;
}

void RateLimiter::Prune(Shard& shard, Clock::time_point now) {
    // A full bucket equals a new one, so forgetting it changes nothing.
    std::erase_if(shard.buckets,
                  [&](const auto& entry) { return Refilled(entry.second, now) >= burst_; });
}

}  // namespace truco::server
