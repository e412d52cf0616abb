#include "app/StartupArt.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "art/ArtLibrary.h"
#include "art/SpritePath.h"
#include "engine/Engine.h"
#include "engine/StartupTrace.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"

namespace truco {

// Shared with the engine's generator, which may be called after this object is gone.
struct StartupArt::Drawn {
    engine::Sprites::Generator generate;
    std::mutex mutex;
    std::condition_variable changed;
    // Waiting for the worker, in order; the main thread takes out what it draws itself.
    std::deque<std::string> queue;
    // The picture the worker is drawing now.
    std::optional<std::string> inHand;
    // Drawn by the worker and not handed out yet.
    std::unordered_map<std::string, engine::Image> pictures;
    // Handed to the engine, which keeps them: never drawn again here.
    std::unordered_set<std::string> handedOut;
    // Pictures of the first screen neither drawn nor taken by the main thread yet.
    std::set<std::string> firstScreen;
    bool stop = false;
    std::thread worker;

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || !queue.empty(); });
            if (stop) {
                return;
            }
            inHand = std::move(queue.front());
            queue.pop_front();
            const std::string path = *inHand;
            lock.unlock();
            std::optional<engine::Image> picture;
            try {
                picture = generate(path);
            } catch (const std::exception&) {
                // Left to the main thread, which draws it again when asked and reports it there.
            }
            lock.lock();
            if (picture) {
                pictures.emplace(path, std::move(*picture));
            }
            if (firstScreen.erase(path) != 0) {
                engine::StartupTrace::Mark("drawn " + path);
            }
            inHand.reset();
            changed.notify_all();
        }
    }

    bool Known(const std::string& path) const {
        return handedOut.count(path) != 0 || pictures.count(path) != 0 ||
               (inHand && *inHand == path) ||
               std::find(queue.begin(), queue.end(), path) != queue.end();
    }

    void Queue(const std::vector<std::string>& paths, bool ofFirstScreen) {
        {
            std::lock_guard lock(mutex);
            for (const std::string& path : paths) {
                if (Known(path)) {
                    continue;
                }
                queue.push_back(path);
                if (ofFirstScreen) {
                    firstScreen.insert(path);
                }
            }
            if (!worker.joinable()) {
                worker = std::thread([this] { Work(); });
            }
        }
        changed.notify_all();
    }

    std::optional<engine::Image> Get(std::string_view asked) {
        const std::string path(asked);
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !inHand || *inHand != path; });
        handedOut.insert(path);
        if (auto found = pictures.find(path); found != pictures.end()) {
            engine::Image picture = std::move(found->second);
            pictures.erase(found);
            return picture;
        }
        if (auto queued = std::find(queue.begin(), queue.end(), path); queued != queue.end()) {
            queue.erase(queued);
            firstScreen.erase(path);
            changed.notify_all();
        }
        lock.unlock();
        return generate(asked);
    }

    void AwaitFirstScreen() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return firstScreen.empty(); });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            stop = true;
            // Whatever was still waiting is drawn when asked.
            firstScreen.clear();
        }
        changed.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
    }
};

StartupArt::StartupArt(engine::Sprites::Generator generate) : _drawn(std::make_shared<Drawn>()) {
    _drawn->generate = std::move(generate);
}

StartupArt::~StartupArt() {
    _drawn->Stop();
}

void StartupArt::Begin(engine::Engine& engine) {
    std::set<std::string> named;
    engine.ForEachObject([&named](engine::GameObject& object) {
        if (object.Image() != nullptr && !object.Image()->sprite.empty()) {
            named.insert(object.Image()->sprite);
        }
    });
    _drawn->Queue(std::vector<std::string>(named.begin(), named.end()), true);
    engine.Sprites().SetGenerator(
        [drawn = _drawn](std::string_view path) { return drawn->Get(path); });
}

void StartupArt::AwaitFirstScreen() {
    _drawn->AwaitFirstScreen();
}

void StartupArt::DrawLater(const std::vector<std::string>& paths) {
    _drawn->Queue(paths, false);
}

std::vector<std::string> StartupArt::PicturesOfTheDeckInUse() {
    std::string deck;
    try {
        const User user = DataUser::Load();
        for (const auto& item : user.Items()) {
            if (const auto* owned = dynamic_cast<const CustomDeck*>(item.get());
                owned != nullptr && owned->Status == StatusItem::Selected) {
                deck = owned->Name;
                break;
            }
        }
    } catch (const std::exception&) {
        // Without a readable profile the table draws its deck when it needs it.
    }
    std::vector<std::string> paths;
    if (deck.empty()) {
        return paths;
    }
    const std::string prefix = art::SpritePath::InDeck(deck, "");
    for (const std::string& path : art::ArtLibrary::AllPaths()) {
        if (path.starts_with(prefix)) {
            paths.push_back(path);
        }
    }
    return paths;
}

}  // namespace truco
