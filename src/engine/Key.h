#pragma once

namespace engine {

// Keys the engine reacts to; typed characters arrive as text instead.
enum class Key { Escape, Backspace, Enter, Tab, Left, Right, Up, Down, Space };

}  // namespace engine
