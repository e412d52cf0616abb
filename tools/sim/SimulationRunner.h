#pragma once

#include <cstdint>
#include <ostream>

#include "MatchSetup.h"
#include "SimOptions.h"
#include "Summary.h"

namespace truco::sim {

// Plays a run of bots-only matches on a number of threads. Each match is seeded from the run's
// seed and its own number, so a run gives the same figures on any number of threads.
class SimulationRunner {
  public:
    explicit SimulationRunner(const SimOptions& options);

    // `progress`, when given, gets a progress line once the run has taken a couple of seconds.
    Summary Run(std::ostream* progress = nullptr);

    // Matches the run plays: two for every deal pair of a duplicate run.
    long long MatchCount() const;
    // The setup of match number `match` of the run.
    MatchSetup SetupOf(long long match) const;
    static std::uint64_t MatchSeed(std::uint64_t runSeed, long long match);

    // Wall time of the last Run(), in seconds.
    double Seconds() const { return _seconds; }

  private:
    SimOptions _options;
    double _seconds = 0;
};

}  // namespace truco::sim
