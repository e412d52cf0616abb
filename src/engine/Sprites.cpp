/*
 * Serves pictures from a cache, falling back to a generator on the first request. Paths that yield
 * nothing are remembered in a second set, so neither the generator nor the log is bothered again
 * until Put supplies that path or a new generator is set. Both ways in check that the pixel buffer
 * matches the size.
 */
#include "engine/Sprites.h"

#include "engine/DebugLog.h"

namespace engine {

void Sprites::SetGenerator(Generator generator) {
    generator_ = std::move(generator);
    missing_.clear();
}

void Sprites::Put(std::string path, Image image) {
    if (image.Empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        DebugLog::Write("The sprite for path \"" + path + "\" has the wrong number of pixels");
        return;
    }
    missing_.erase(path);
    // Replacing a picture destroys the old one, so pointers Get returned for this path end here.
    cache_[std::move(path)] = std::make_unique<const Image>(std::move(image));
}

const Image* Sprites::Get(std::string_view path) {
    std::string key(path);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        return it->second.get();
    }
    if (missing_.count(key) != 0) {
        return nullptr;
    }
    std::optional<Image> made;
    if (generator_) {
        made = generator_(path);
    }
    if (made && !made->Empty() &&
        made->rgba.size() != static_cast<std::size_t>(made->width) * made->height * 4) {
        // A picture whose pixels do not match its size would be read past its end.
        DebugLog::Write("The sprite for path \"" + key + "\" has the wrong number of pixels");
        made.reset();
    }
    if (!made || made->Empty()) {
        DebugLog::Write("No sprite for path \"" + key + "\"");
        missing_.insert(key);
        return nullptr;
    }
    const Image* result = (cache_[key] = std::make_unique<const Image>(std::move(*made))).get();
    return result;
}

bool Sprites::Has(std::string_view path) {
    return Get(path) != nullptr;
}

}  // namespace engine
