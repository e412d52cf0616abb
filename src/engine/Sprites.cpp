#include "engine/Sprites.h"

#include "engine/DebugLog.h"

namespace engine {

void Sprites::SetGenerator(Generator generator) {
    generator_ = std::move(generator);
    missing_.clear();
}

void Sprites::Put(std::string path, Image image) {
    missing_.erase(path);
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
