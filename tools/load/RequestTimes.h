#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "LatencyHistogram.h"

namespace truco::load {

// The time every request of the game's database client took, from the call to its answer,
// reads apart from writes; shared by all devices, whose answers come on their own threads.
class RequestTimes {
  public:
    // Outcome statuses: 200 completed, 409 conflict, -1 faulted or cancelled.
    void Add(bool write, std::chrono::nanoseconds took, int status) {
        std::lock_guard lock(_mutex);
        (write ? _writes : _reads).Add(took, status);
    }
    // Only what is added from now on counts.
    void Restart() {
        std::lock_guard lock(_mutex);
        _reads = LatencyHistogram();
        _writes = LatencyHistogram();
    }
    LatencyHistogram Reads() const {
        std::lock_guard lock(_mutex);
        return _reads;
    }
    LatencyHistogram Writes() const {
        std::lock_guard lock(_mutex);
        return _writes;
    }

  private:
    mutable std::mutex _mutex;
    LatencyHistogram _reads;
    LatencyHistogram _writes;
};

}  // namespace truco::load
