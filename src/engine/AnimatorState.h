#pragma once

#include <string>
#include <vector>

namespace engine {

// What a track of an animation state changes on its target object.
enum class AnimatedProperty {
    Position,  // 2 values: the rectangle's position
    Scale,     // 2 values
    Color,     // 4 values: the image's tint, or the text's colour when there is no image
    Alpha,     // 1 value: the alpha of that colour only
    Fill,      // 1 value: the image's fill amount
    Rotation,  // 1 value: degrees
    Sprite,    // a sprite path, swapped at each key
    Active,    // 1 value: shown (non-zero) or not, switched at each key
};

struct AnimationKey {
    float time = 0;
    std::vector<float> values;
    std::string sprite;
};

// Keys in time order; numbers are blended linearly between keys, sprites and switches step.
// target names the object moved: empty for the animated object itself, else an object below it
// or, failing that, any object of the loaded scene.
struct AnimationTrack {
    std::string target;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys;
};

// An event calls the animation-event handler registered under name when the state's clock
// passes time (events at 0 run on the first frame of the state).
struct AnimationEvent {
    float time = 0;
    std::string name;
    std::string argument;
};

struct AnimatorState {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::string next;  // played when a state that does not loop ends
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

}  // namespace engine
