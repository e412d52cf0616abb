/*
 * Holds the metrics in fixed-size arrays of atomics, indexed by enum values. The sizes come from
 * the Count enumerators and from the status and bound tables, so the recording side never
 * allocates or locks, and the const Text can read while other threads count.
 */
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace truco::server {

// Counters an operator scrapes, in the Prometheus text format: requests by route and status,
// their latency, open connections and the time spent in the store. Lock-free, so counting
// costs the request path next to nothing.
class Metrics {
  public:
    // The values index requests_ and latency_, so they must stay contiguous from 0 with Count
    // last. A new route also needs a case in RouteName.
    enum class Route {
        TreeGet,
        TreePut,
        TreePatch,
        TreePost,
        TreeDelete,
        Leaderboards,
        SignUp,
        Token,
        SignOut,
        Health,
        Metrics,
        Unknown,
        Count
    };
    enum class StoreCall { Read, Commit, Count };

    static const char* RouteName(Route route);

    void CountRequest(Route route, int status, std::chrono::nanoseconds latency);
    void CountStoreCall(StoreCall call, std::chrono::nanoseconds spent);
    void ConnectionOpened() { openConnections_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionClosed() { openConnections_.fetch_sub(1, std::memory_order_relaxed); }
    std::int64_t OpenConnections() const {
        return openConnections_.load(std::memory_order_relaxed);
    }

    std::string Text() const;

  private:
    // StatusIndex searches this table; a status missing from it is still counted, but under
    // "other".
    static constexpr std::array<int, 13> kStatuses = {200, 400, 401, 403, 404, 405, 408,
                                                      412, 413, 429, 431, 500, 503};
    // Upper bounds in seconds. They must stay ascending, because Add stops at the first bound that
    // is not exceeded.
    static constexpr std::array<double, 12> kBounds = {
        0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.5, 2.5};
    struct Histogram {
        // One more than the bounds, for values above the last one. Each slot holds only its own
        // range; Write adds them up.
        std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> buckets{};
        std::atomic<std::uint64_t> count{0};
        // Whole nanoseconds, so adding stays an integer operation; Write converts to seconds.
        std::atomic<std::uint64_t> sumNanoseconds{0};
        void Add(std::chrono::nanoseconds value);
        void Write(std::string& out, const std::string& name, const std::string& labels) const;
    };
    static constexpr std::size_t kRoutes = static_cast<std::size_t>(Route::Count);
    static constexpr std::size_t kStoreCalls = static_cast<std::size_t>(StoreCall::Count);

    static std::size_t StatusIndex(int status);

    std::array<std::array<std::atomic<std::uint64_t>, kStatuses.size() + 1>, kRoutes> requests_{};
    std::array<Histogram, kRoutes> latency_{};
    std::array<Histogram, kStoreCalls> storeTime_{};
    std::atomic<std::int64_t> openConnections_{0};
};

}  // namespace truco::server
