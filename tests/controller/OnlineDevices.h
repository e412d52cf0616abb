/*
 * Runs several headless games in one process against one tree in memory, so that online play can
 * be tested without a server. OnlineTest owns the Network and the Devices; each Device takes a
 * client from the Network and hands it to its game when the game connects. Time moves by Frame(),
 * which steps the devices in turn and then carries all pending network work, while the sign-in
 * answers on a thread of its own and has to be awaited. The fixture also sets process-wide state:
 * profile storage, language, clock and random seed.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SilentClips.h"
#include "app/GameBehaviours.h"
#include "controller/FirebaseController.h"
#include "controller/SfxController.h"
#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"
#include "model/GameClock.h"
#include "model/Random.h"
#include "online/FirebasePaths.h"
#include "online/RoomPassword.h"
#include "platform/database/DbFaultPlan.h"
#include "platform/database/DbPath.h"
#include "platform/database/FaultyRealtimeDatabase.h"
#include "platform/database/MemoryJsonTree.h"
#include "platform/database/MemoryRealtimeDatabase.h"
#include "platform/database/SteppedDbScheduler.h"
#include "platform/signin/MemorySignInService.h"
#include "profile/DataUser.h"
#include "profile/User.h"
#include "text/Translate.h"
#include "view/UIView.h"

namespace online_devices {

namespace fs = std::filesystem;

// The shared tree that several games reach, each through its own client behind a bad network
// drawn from the plan, on a stepped network clock carried through by Settle().
class Network {
  public:
    explicit Network(truco::DbFaultPlan plan = truco::DbFaultPlan::None()) : _plan(plan) {}
    ~Network() {
        for (auto& client : _clients) {
            client->Close();
        }
    }
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    struct Client {
        std::shared_ptr<truco::FaultyRealtimeDatabase> Database;
        std::shared_ptr<truco::MemorySignInService> SignIn;
    };

    // Every client gets its own faults, repeatable from run to run: with a plan seed of 3 the
    // first client draws from 3000 and the second from 3001. The count is read before the client
    // is added, so it starts at zero.
    Client NewClient() {
        truco::DbFaultPlan plan = _plan;
        plan.seed = _plan.seed * 1000 + _clients.size();
        auto inner = std::make_shared<truco::MemoryRealtimeDatabase>(Tree);
        auto faulty = std::make_shared<truco::FaultyRealtimeDatabase>(inner, Scheduler, plan);
        _clients.push_back(faulty);
        return {faulty, std::make_shared<truco::MemorySignInService>(plan.seed)};
    }

    // Runs the scheduler until nothing is left to do. A failed ASSERT returns from this function
    // alone, so the test is marked as failed but goes on.
    void Settle() { ASSERT_TRUE(Scheduler->RunAll()); }

    // Changes the tree directly, past the clients, their faults and the stepped clock, so it has
    // taken effect on return. Text that is not valid JSON throws.
    void Write(const std::string& path, const std::string& json) {
        Tree->Write(truco::DbPath(path), nlohmann::json::parse(json));
    }
    // Writing null is how a node is deleted, together with all that lies below it.
    void Remove(const std::string& path) { Tree->Write(truco::DbPath(path), nullptr); }
    std::optional<truco::Room> RoomAt(const std::string& type, const std::string& name) const {
        const auto node = Tree->Read(truco::DbPath(truco::FirebasePaths::InfoRoom(type, name)));
        if (!node.Exists()) {
            return std::nullopt;
        }
        return truco::Room::FromJson(node.GetRawJsonValue());
    }

    std::shared_ptr<truco::MemoryJsonTree> Tree = std::make_shared<truco::MemoryJsonTree>();
    std::shared_ptr<truco::SteppedDbScheduler> Scheduler =
        std::make_shared<truco::SteppedDbScheduler>();

  private:
    truco::DbFaultPlan _plan;
    std::vector<std::shared_ptr<truco::FaultyRealtimeDatabase>> _clients;
};

// One start of the game on a headless engine, online through the network. With a profile of
// its own the device is charged in that profile; without, in the profile file of the test.
class Device {
  public:
    // Ten minutes before a new year, so a test that runs longer in game time crosses a change of
    // day, month and year.
    static constexpr auto START = std::chrono::sys_days{std::chrono::December / 31 / 2026} +
                                  std::chrono::hours(23) + std::chrono::minutes(50);

    // The callbacks below capture this, so a Device must stay at its address; the fixture keeps
    // each behind a unique_ptr for that.
    Device(Network& network, const fs::path& configDir, std::optional<truco::User> ownProfile)
        : settings(configDir),
          engine(TRUCO_RESOURCES_DIR, engine::FrameClock::Virtual(START)),
          screen(engine),
          client(network.NewClient()),
          profile(std::move(ownProfile)) {
        testkit::UseSilentClips(engine);
        truco::UIViewServices services;
        services.Settings = &settings;
        services.OpenUrl = [](const std::string&) { return true; };
        truco::OnlineServices online;
        // The lowest cost keeps the password work short, as tests open and join many rooms.
        online.Settings.PasswordCost = truco::RoomPassword::Minimum();
        online.NetworkReachable = [this] { return networkUp.load(); };
        online.Connector = [this](const std::string&) {
            // Counted before the outcome is known, so failed attempts are included.
            ++connections;
            if (!networkUp || !serverStarts) {
                return std::optional<truco::OnlinePlatform>();
            }
            // The same client is handed out on every connection, so a reconnected game finds its
            // earlier sign-in and database again.
            return std::optional<truco::OnlinePlatform>(
                truco::OnlinePlatform{client.Database, client.SignIn});
        };
        // Without a profile of its own the device leaves both hooks unset, and saves stays at
        // zero.
        if (profile) {
            online.LoadProfile = [this] { return *profile; };
            online.SaveProfile = [this](const truco::User& user) {
                profile = user;
                ++saves;
            };
        }
        // The behaviours must be registered before a scene that uses them is loaded. The frame
        // after it lets the scene start before the test touches it.
        truco::GameBehaviours::Register(engine, services, online);
        engine.LoadScene(truco::UIView::SCENE_MAIN_MENU);
        screen.StepFrame();
    }

    truco::UIView& View() const { return *engine.FindBehaviour<truco::UIView>(); }
    truco::FirebaseController& Supervisor() const {
        return *engine.FindBehaviour<truco::FirebaseController>();
    }
    truco::FirebaseGame& Db() const { return *Supervisor().Db; }
    int Scene() const { return View().CurrentScene; }
    truco::SfxController& Sfx() const { return *engine.FindBehaviour<truco::SfxController>(); }

    // Throws where the engine would give null, so a misspelt name fails the test with that name in
    // the message. A caller waiting for something to be drawn has to catch it.
    engine::GameObject& Object(const std::string& name) const {
        engine::GameObject* found = engine.Find(name);
        if (found == nullptr) {
            throw std::runtime_error("no object named " + name);
        }
        return *found;
    }
    std::string TextOf(const std::string& name) const { return Object(name).Text()->value; }
    bool Shown(const std::string& name) const { return Object(name).IsShown(); }

    void Click(const std::string& name) { ASSERT_TRUE(engine.Click(name)) << name; }
    void Type(const std::string& field, const std::string& text) {
        ASSERT_TRUE(screen.Type(field, text)) << field;
    }

    // The order of these members matters: they are built from the top, the screen needs the
    // engine, and the settings must outlive the engine whose services point to them.
    engine::SettingsStore settings;
    engine::Engine engine;
    engine::HeadlessBackend screen;
    Network::Client client;
    std::optional<truco::User> profile;
    std::atomic<bool> networkUp{true};
    // False makes the connection fail while the network still counts as reachable, unlike
    // networkUp, which takes away both.
    bool serverStarts = true;
    int connections = 0;
    int saves = 0;
};

// Games side by side on one network and one time: every frame steps each of them, then the
// network carries what they asked for. The game's clock follows the first game's.
class OnlineTest : public ::testing::Test {
  protected:
    explicit OnlineTest(truco::DbFaultPlan plan = truco::DbFaultPlan::None()) : network(plan) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test names and the process id keep parallel runs apart. A parameterised test has slashes
        // in its names, which makes this a nested path, so the directories are created with their
        // parents.
        root = fs::path(testing::TempDir()) / ("online-" + std::string(info->test_suite_name()) +
                                               "-" + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "profile");
        truco::DataUser::SetStorage((root / "profile").string(), engine::AtomicFile::Write);
        truco::Translate::SetLanguageProvider(&truco::UIView::LanguageOfInstance);
        truco::Random::Seed(11);
    }
    ~OnlineTest() override {
        // The devices go first, while the profile storage is still set and their directories still
        // exist.
        devices.clear();
        truco::GameClock::UseSystemClock();
        truco::Translate::SetLanguageProvider({});
        truco::DataUser::SetStorage("", {});
        fs::remove_all(root);
    }

    // A game charged in the profile file (with these blue coins), or in a profile of its own.
    Device& AddDevice(std::optional<truco::User> own = std::nullopt) {
        // Counted before the device is added, so the first gets config0 and no two share their
        // settings.
        const fs::path config = root / ("config" + std::to_string(devices.size()));
        devices.push_back(std::make_unique<Device>(network, config, std::move(own)));
        // All devices read the time from the first one's clock, which must therefore live as long
        // as the source is in use.
        if (devices.size() == 1) {
            engine::FrameClock* clock = &devices.front()->engine.Clock();
            truco::GameClock::SetSource([clock] { return clock->Now(); });
        }
        return *devices.back();
    }
    static truco::User Person(const std::string& name, int blueCoins) {
        truco::User user;
        user.Name = name;
        // Takes the difference, which may be negative, so the total comes to blueCoins whatever a
        // new User starts with.
        user.EarnCoinBlue(blueCoins - user.CoinsBlue());
        return user;
    }
    void StoreProfile(int blueCoins) { truco::DataUser::Save(Person("Ana", blueCoins)); }

    // The network is settled after all devices have stepped, so what one asks in this frame can be
    // seen by all of them in the next.
    void Frame() {
        for (auto& device : devices) {
            device->screen.StepFrame();
        }
        network.Settle();
    }
    void Frames(double seconds) {
        // The half rounds to the nearest frame: a quotient of 29.999 would otherwise be cut to 29.
        const int count = static_cast<int>(seconds / engine::HeadlessBackend::kFrame + 0.5);
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // For the sign-in, whose answer comes on a thread of its own: frames until it holds. The
    // bound only turns a lost answer into a failure instead of a hang.
    template <class Condition>
    bool FramesUntil(Condition condition) {
        // With 100 microseconds of sleep a turn, the bound allows at least two seconds of real
        // time. Each turn is also a frame of game time, so the game's own timers move on while
        // waiting.
        for (int spin = 0; spin < 20000; ++spin) {
            if (condition()) {
                return true;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return condition();
    }

    // Signs the device in from the main menu's multiplayer button and waits for the lobby.
    void SignInToLobby(Device& device) {
        // The device must be on the main menu, where this button is.
        device.Click("btnMultiplayer");
        Frame();
        ASSERT_TRUE(FramesUntil([&] { return device.Scene() == truco::UIView::SCENE_LOBBY; }))
            << device.TextOf("textStatusUser");
    }

    fs::path root;
    Network network;
    // Declared after the network, so the devices are destroyed before it.
    std::vector<std::unique_ptr<Device>> devices;
};

}  // namespace online_devices
