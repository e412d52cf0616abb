#pragma once

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace engine {

// Timed routines in the engine's scaled time: steps run one after the other, waits hold the
// routine back for a number of scaled seconds, so a time scale of 0 freezes them. A routine
// belongs to an owner (a behaviour or an object); stopping the owner's routines, or removing the
// owner, cancels the steps not yet run.
class Routines {
  public:
    using Id = std::uint64_t;
    using Step = std::function<void()>;
    struct Wait {
        double seconds = 0;
    };
    using Item = std::variant<Step, Wait>;

    // Runs the items up to the first wait at once, the rest as the waits elapse.
    Id Start(const void* owner, std::vector<Item> items);
    // The usual shape: a first step now, a wait, a last step.
    Id Start(const void* owner, Step first, double seconds, Step last);

    void Stop(Id id);
    void StopAll(const void* owner);
    bool IsRunning(Id id) const;
    std::size_t RunningCount(const void* owner) const;
    std::size_t RunningCount() const;

    // Moves every wait on by scaledDelta seconds and runs the steps that are due.
    void Tick(double scaledDelta);
    // Scaled seconds until the next wait ends (a negative value when nothing waits).
    double NextDue() const;

  private:
    struct Routine {
        Id id = 0;
        const void* owner = nullptr;
        std::vector<Item> items;
        std::size_t next = 0;
        double waitLeft = 0;
        bool stopped = false;
    };
    // Runs steps until a wait or the end; false when the routine is over.
    bool RunUntilWait(Id id);
    Routine* Find(Id id);
    void Flush();

    std::vector<Routine> routines_;
    Id nextId_ = 1;
    bool ticking_ = false;
    int starting_ = 0;
    std::vector<Routine> started_;  // started during a tick, joined after it
};

}  // namespace engine
