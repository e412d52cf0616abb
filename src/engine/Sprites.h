#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/Image.h"

namespace engine {

// Pictures by path ("Decks/Cards0/Clubs 8", "Icons/eye_on"). The generator draws a picture the
// first time its path is asked for; the result is kept, so a picture is made at most once and
// its address stays the same for the life of the registry (backends key textures on it).
class Sprites {
  public:
    using Generator = std::function<std::optional<Image>(std::string_view path)>;

    void SetGenerator(Generator generator);
    // Adds or replaces a picture directly.
    void Put(std::string path, Image image);
    // nullptr when neither a stored picture nor the generator knows the path (logged once).
    const Image* Get(std::string_view path);
    bool Has(std::string_view path);
    std::size_t CachedCount() const { return cache_.size(); }

  private:
    Generator generator_;
    std::unordered_map<std::string, std::unique_ptr<const Image>> cache_;
    std::unordered_set<std::string> missing_;
};

}  // namespace engine
