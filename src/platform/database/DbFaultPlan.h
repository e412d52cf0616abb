#pragma once

#include <cstdint>

namespace truco {

// The faults a faulty database draws for each request, from its seed. Times are seconds on the
// scheduler's clock; chances are between 0 and 1. All zero is a perfect network.
struct DbFaultPlan {
    std::uint64_t seed = 1;
    // Each way (to the store, and the answer back) takes between these.
    double minLatency = 0;
    double maxLatency = 0;
    // The request never reaches the store; the caller hears of it as a fault after the timeout.
    double lossBefore = 0;
    // The write is applied but its answer is lost; a fault after the timeout.
    double lossAfter = 0;
    // A write reaches the store a second time, up to duplicateDelay after the first.
    double duplicate = 0;
    double duplicateDelay = 2;
    // The request is held back up to holdBackDelay more, so that later ones overtake it.
    double holdBack = 0;
    double holdBackDelay = 2;
    // How long a request lost on the way waits before it is reported as failed.
    double timeout = 10;

    static DbFaultPlan None() { return {}; }
};

}  // namespace truco
