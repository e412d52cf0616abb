/*
 * Sorts latencies into a fixed array of counters, so adding a sample costs the same however many
 * came before, and percentiles come from walking the counters in order. Nothing here locks, so one
 * histogram belongs to one thread until it is merged.
 */
#include "LatencyHistogram.h"

#include <algorithm>

namespace truco::load {

LatencyHistogram::LatencyHistogram()
    : buckets_(kFineLimitMicros + (kLimitMicros - kFineLimitMicros) / kCoarseStepMicros + 1) {}

void LatencyHistogram::Add(std::chrono::nanoseconds latency, int status) {
    const auto micros = static_cast<std::uint64_t>(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::microseconds>(latency).count()));
    // 12,345 µs lands in bucket 10000 + 2345 / 100 = 10023, read back as 12.3 ms. Anything beyond
    // 10 s shares the last bucket, while maxMicros_ keeps the true value.
    std::size_t bucket =
        micros < kFineLimitMicros
            ? micros
            : kFineLimitMicros +
                  (std::min(micros, kLimitMicros) - kFineLimitMicros) / kCoarseStepMicros;
    ++buckets_[std::min(bucket, buckets_.size() - 1)];
    ++statuses_[status];
    ++count_;
    maxMicros_ = std::max(maxMicros_, micros);
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        buckets_[i] += other.buckets_[i];
    }
    for (const auto& [status, count] : other.statuses_) {
        statuses_[status] += count;
    }
    count_ += other.count_;
    maxMicros_ = std::max(maxMicros_, other.maxMicros_);
}

std::uint64_t LatencyHistogram::Failures() const {
    std::uint64_t failures = 0;
    for (const auto& [status, count] : statuses_) {
        // Also counts the -1 that LoadConnection records when no answer came.
        if (status != 200) {
            failures += count;
        }
    }
    return failures;
}

double LatencyHistogram::PercentileMs(double share) const {
    if (count_ == 0) {
        return 0;
    }
    const auto wanted = static_cast<std::uint64_t>(share * static_cast<double>(count_));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        // With 4 samples and share 0.5, wanted is 2 and the third smallest is returned. A share of
        // 1 is never exceeded and falls through to the maximum.
        if (seen > wanted) {
            const std::uint64_t micros =
                i < kFineLimitMicros
                    ? i
                    : kFineLimitMicros + (i - kFineLimitMicros) * kCoarseStepMicros;
            return static_cast<double>(micros) / 1000.0;
        }
    }
    return MaxMs();
}

}  // namespace truco::load
