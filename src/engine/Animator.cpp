/*
 * Plays named animation states on an object: each Advance moves the time on, writes the tracks'
 * values at that time to their targets, then calls the events passed on the way. Play and Stop
 * both raise generation_, which is how a running Advance notices that an event has changed the
 * animation under it and stops. A state that does not loop ends at its duration and may hand over
 * to the state named in next.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/DebugLog.h"
#include "engine/Engine.h"

namespace engine {

namespace {

float ValueAt(const std::vector<AnimationKey>& keys, std::size_t component, float t) {
    auto get = [component](const AnimationKey& k) {
        return component < k.values.size() ? k.values[component] : 0.0f;
    };
    if (t <= keys.front().time) {
        return get(keys.front());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].time) {
            const AnimationKey& a = keys[i - 1];
            const AnimationKey& b = keys[i];
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * f;
        }
    }
    return get(keys.back());
}

// For values that cannot be blended: the last key at or before t holds until the next one, and the
// first key also serves any earlier time.
const AnimationKey& StepKeyAt(const std::vector<AnimationKey>& keys, float t) {
    const AnimationKey* current = &keys.front();
    for (const auto& k : keys) {
        if (k.time <= t) {
            current = &k;
        }
    }
    return *current;
}

// The object itself comes first, then what is below it, and only then the whole engine, so a name
// used in several places finds the nearest one.
GameObject* ResolveTarget(const std::string& target, GameObject& self, Engine& engine) {
    if (target.empty() || target == self.Name()) {
        return &self;
    }
    if (GameObject* below = self.FindChild(target)) {
        return below;
    }
    return engine.Find(target);
}

}  // namespace

void Animator::AddState(AnimatorState state) {
    auto it = std::find_if(states_.begin(), states_.end(),
                           [&](const AnimatorState& s) { return s.name == state.name; });
    if (it != states_.end()) {
        *it = std::move(state);
    } else {
        states_.push_back(std::move(state));
    }
}

// The pointer leads into states_, so it must not be kept across AddState, which may move the
// elements.
const AnimatorState* Animator::State(std::string_view name) const {
    for (const auto& s : states_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

bool Animator::Play(std::string_view name) {
    // An unknown name leaves the current state playing untouched.
    if (State(name) == nullptr) {
        DebugLog::Write("No animation state \"" + std::string(name) + "\"");
        return false;
    }
    current_ = std::string(name);
    time_ = 0;
    playing_ = true;
    // Playing the state that is already current also restarts it, with its events at time 0 due
    // again.
    fresh_ = true;
    ++generation_;
    return true;
}

void Animator::Stop() {
    playing_ = false;
    // Ends the event round in progress too, if an event is what called Stop. The targets keep
    // their last pose.
    ++generation_;
}

void Animator::Advance(float dt, GameObject& self, Engine& engine) {
    if (!playing_ || dt <= 0) {
        return;
    }
    const AnimatorState* state = State(current_);
    if (state == nullptr) {
        playing_ = false;
        return;
    }
    std::uint64_t generation = generation_;
    // Events fire after from and up to to, so a start at 0 would miss an event at time 0; -1 lets
    // it in.
    float from = fresh_ ? -1.0f : time_;
    fresh_ = false;
    float to = time_ + dt;
    float duration = std::max(0.0f, state->duration);

    // A looping state of zero length goes the other way, because the loop below would never end
    // for it.
    if (state->loop && duration > 0) {
        // Every pass of the loop calls its events once.
        while (to >= duration) {
            // With duration 1, time 0.9 and dt 1.3, to is 2.2: the first pass fires events after
            // 0.9 up to 1, the second a whole round, and the last part those from 0 to 0.2.
            ApplyPose(*state, duration, self, engine);
            if (!FireEvents(*state, from, duration, self, engine, generation)) {
                // The event may have called Play, which set time_ for the new state, so nothing
                // more may be written here.
                return;
            }
            to -= duration;
            from = -1.0f;
        }
        time_ = to;
        ApplyPose(*state, time_, self, engine);
        FireEvents(*state, from, time_, self, engine, generation);
        return;
    }

    time_ = std::min(to, duration);
    // The pose comes before the events, so an event sees the objects as they are at the end of
    // this step.
    ApplyPose(*state, time_, self, engine);
    if (!FireEvents(*state, from, time_, self, engine, generation)) {
        return;
    }
    if (to >= duration) {
        playing_ = false;
        if (!state->next.empty()) {
            // The next state starts at time 0 on the following Advance; what was left of this step
            // is not carried over.
            Play(state->next);
        }
    }
}

bool Animator::FireEvents(const AnimatorState& state, float from, float to, GameObject& self,
                          Engine& engine, std::uint64_t generation) {
    for (const auto& event : state.events) {
        // Open at from and closed at to, so an event on the border of two steps fires once. Events
        // due in the same step go in list order, not by time.
        if (event.time > from && event.time <= to) {
            engine.CallAnimationEvent(event.name, self, event.argument);
            // An event may play another state (or remove the object's scene); the rest of this
            // state's events are then over.
            if (generation != generation_ || self.IsDestroyed()) {
                return false;
            }
        }
    }
    return true;
}

void Animator::ApplyPose(const AnimatorState& state, float t, GameObject& self, Engine& engine) {
    for (const auto& track : state.tracks) {
        // The key helpers read the first key without asking, so an empty track has to be skipped
        // here.
        if (track.keys.empty()) {
            continue;
        }
        GameObject* target = ResolveTarget(track.target, self, engine);
        if (target == nullptr) {
            continue;
        }
        const auto& keys = track.keys;
        switch (track.property) {
            case AnimatedProperty::Position:
                target->rect.position = {ValueAt(keys, 0, t), ValueAt(keys, 1, t)};
                break;
            case AnimatedProperty::Scale:
                target->rect.scale = {ValueAt(keys, 0, t), ValueAt(keys, 1, t)};
                break;
            case AnimatedProperty::Rotation:
                target->rect.rotation = ValueAt(keys, 0, t);
                break;
            case AnimatedProperty::Color: {
                Color c{ValueAt(keys, 0, t), ValueAt(keys, 1, t), ValueAt(keys, 2, t),
                        ValueAt(keys, 3, t)};
                // Colour goes to the image if there is one, else to the text; an object with
                // neither is given an image. Alpha below changes only what already exists.
                if (target->Image() != nullptr || target->Text() == nullptr) {
                    target->AddImage().color = c;
                } else {
                    target->Text()->color = c;
                }
                break;
            }
            case AnimatedProperty::Alpha:
                if (target->Image() != nullptr) {
                    target->Image()->color.a = ValueAt(keys, 0, t);
                } else if (target->Text() != nullptr) {
                    target->Text()->color.a = ValueAt(keys, 0, t);
                }
                break;
            case AnimatedProperty::Fill:
                target->AddImage().fillAmount = ValueAt(keys, 0, t);
                break;
            case AnimatedProperty::Sprite:
                target->SetSprite(StepKeyAt(keys, t).sprite);
                break;
            case AnimatedProperty::Active: {
                const AnimationKey& k = StepKeyAt(keys, t);
                // A key without values counts as inactive.
                target->SetActive(!k.values.empty() && k.values[0] != 0);
                break;
            }
        }
    }
}

}  // namespace engine
