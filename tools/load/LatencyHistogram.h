#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

namespace truco::load {

// Latencies of one thread's requests: 1 µs steps up to 10 ms, 100 µs steps up to 10 s, so
// percentiles are exact enough without keeping every sample. Threads keep their own and merge
// at the end; statuses are counted beside.
class LatencyHistogram {
  public:
    LatencyHistogram();

    void Add(std::chrono::nanoseconds latency, int status);
    void Merge(const LatencyHistogram& other);

    std::uint64_t Count() const { return count_; }
    std::uint64_t Failures() const;
    const std::map<int, std::uint64_t>& Statuses() const { return statuses_; }
    // The latency in milliseconds under which this share (0..1) of the requests stayed.
    double PercentileMs(double share) const;
    double MaxMs() const { return static_cast<double>(maxMicros_) / 1000.0; }

  private:
    static constexpr std::uint64_t kFineLimitMicros = 10000;
    static constexpr std::uint64_t kCoarseStepMicros = 100;
    static constexpr std::uint64_t kLimitMicros = 10000000;

    std::vector<std::uint64_t> buckets_;
    std::map<int, std::uint64_t> statuses_;
    std::uint64_t count_ = 0;
    std::uint64_t maxMicros_ = 0;
};

}  // namespace truco::load
