#pragma once

namespace engine {
class Engine;
}

namespace truco {

// The keys of both tables, which reach the same buttons as a touch (so a button that is
// disabled or hidden ignores its key too): left and right go through the hand, Enter plays the
// chosen card, accepts or plays the hand of eleven, up calls or raises, down runs, Tab turns the
// card down, Space pauses. An open panel takes the keys, and so does an advert on screen.
class TableKeys {
  public:
    // The keys pressed in this frame; paused, only the pause key counts.
    void Handle(engine::Engine& engine, bool paused);
    // The hand was drawn again: the next arrow starts from its end again.
    void ForgetCard() { _keyCard = -1; }

  private:
    int _keyCard = -1;
};

}  // namespace truco
