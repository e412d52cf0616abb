#pragma once

#include <string>

namespace engine {

// The build id the linker wrote into the running program (its GNU build-id note), in
// hexadecimal: it changes with every change to the program, so it names what drew a cached
// picture. Empty when the program has none.
std::string OwnBuildId();

}  // namespace engine
