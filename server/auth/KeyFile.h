#pragma once

#include <filesystem>
#include <string>

namespace truco::server {

// The signing key in a file of its own, readable by its owner only. Made on first start from
// the system's random source; never printed.
class KeyFile {
  public:
    // The key in the file, made first when the file is absent.
    static std::string LoadOrCreate(const std::filesystem::path& file, bool& created);
};

}  // namespace truco::server
