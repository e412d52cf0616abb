#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorState.h"

namespace engine {

class Engine;
class GameObject;

// Plays the named states of an object, one at a time, on the engine's scaled time (or on real
// time with unscaledTime, for screens that must move while the game is paused).
class Animator {
  public:
    void AddState(AnimatorState state);
    const AnimatorState* State(std::string_view name) const;
    const std::vector<AnimatorState>& States() const { return states_; }

    // Starts a state from its beginning; an unknown name is logged and changes nothing.
    // Returns whether the state exists.
    bool Play(std::string_view name);
    void Stop();

    const std::string& CurrentState() const { return current_; }
    float StateTime() const { return time_; }
    // True while a state runs: always for a looping state, until its end otherwise.
    bool IsPlaying() const { return playing_; }

    std::string defaultState;  // played when the object comes to life
    bool unscaledTime = false;

    // Moves the current state on by dt seconds: poses the targets, then calls the events passed.
    void Advance(float dt, GameObject& self, Engine& engine);

  private:
    void ApplyPose(const AnimatorState& state, float t, GameObject& self, Engine& engine);
    bool FireEvents(const AnimatorState& state, float from, float to, GameObject& self,
                    Engine& engine, std::uint64_t generation);

    std::vector<AnimatorState> states_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;  // no frame of the current state has run yet
    std::uint64_t generation_ = 0;
};

}  // namespace engine
