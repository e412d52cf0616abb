#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ActionRegistry.h"
#include "engine/AudioClips.h"
#include "engine/Backend.h"
#include "engine/BehaviourRegistry.h"
#include "engine/Canvas.h"
#include "engine/EngineTime.h"
#include "engine/FrameClock.h"
#include "engine/GameObject.h"
#include "engine/Key.h"
#include "engine/MainThreadQueue.h"
#include "engine/Mixer.h"
#include "engine/Routines.h"
#include "engine/SceneReader.h"
#include "engine/Sprites.h"

namespace engine {

// The engine: the loaded scene and the objects that survive loads, the registries the app fills
// (operations, animation events, behaviours, sprites, clips), time, routines, input and the
// frame loop. Everything here runs on the main thread; other threads use MainThread().Post.
//
// Scene files: resources/scenes/<number>.json, templates: resources/templates/<name>.json; the
// format is described in SceneReader.h.
class Engine {
  public:
    explicit Engine(std::filesystem::path resourcesDir, FrameClock clock = FrameClock::Real());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Registries.
    ActionRegistry& Operations() { return operations_; }
    ActionRegistry& AnimationEvents() { return animationEvents_; }
    BehaviourRegistry& Behaviours() { return behaviours_; }
    engine::Sprites& Sprites() { return sprites_; }
    AudioClips& Clips() { return clips_; }
    engine::Mixer& Mixer() { return mixer_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    engine::Routines& Routines() { return routines_; }
    const std::filesystem::path& ResourcesDir() const { return resourcesDir_; }

    // Scenes. LoadScene reads and checks the file at once (SceneError on a missing or bad file,
    // the current scene staying as it is); during a frame or a click the switch itself waits
    // for the end of it. After the switch every new behaviour gets Start, then every listener
    // gets the scene's number.
    void LoadScene(int number);
    int CurrentScene() const { return currentScene_; }
    bool SceneLoadPending() const { return pendingScene_ != nullptr; }
    using SceneLoadedListener = std::function<void(int scene)>;
    // The owner (an object or a behaviour) takes its listeners with it when it is removed.
    std::uint64_t AddSceneLoadedListener(SceneLoadedListener listener, const void* owner = nullptr);
    void RemoveSceneLoadedListener(std::uint64_t id);
    std::size_t SceneLoadedListenerCount() const { return sceneListeners_.size(); }

    // Objects.
    GameObject& SceneRoot() { return *sceneRoot_; }
    GameObject& KeptRoot() { return *keptRoot_; }
    // The first object of that name in the loaded scene, then among the surviving objects.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindBehaviour() const {
        T* found = nullptr;
        ForEachObject([&found](GameObject& o) {
            if (found == nullptr) {
                found = o.GetBehaviour<T>();
            }
        });
        return found;
    }
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    // Makes a copy of a template under parent (SceneError when the template is missing or bad).
    GameObject& Instantiate(std::string_view templateName, GameObject& parent);
    // Removes the object and everything below it at the end of the frame; from now on they are
    // not found and not drawn.
    void Destroy(GameObject& object);
    // Removes every child of the object.
    void DestroyChildren(GameObject& object);
    // The object (a top-level one) is moved to the surviving objects at the next scene load.
    void KeepAcrossLoads(GameObject& object);
    // The single instance of a kind: the first object to claim the key keeps it and survives
    // scene loads; a later claimant removes itself and gets false.
    bool ClaimSingleInstance(std::string_view key, GameObject& object);
    GameObject* SingleInstance(std::string_view key) const;

    // Time.
    const EngineTime& Time() const { return time_; }
    double TimeScale() const { return time_.timeScale; }
    void SetTimeScale(double scale);
    void SetFixedStep(double seconds);
    FrameClock& Clock() { return clock_; }
    // Routines in scaled time; see Routines.
    Routines::Id StartRoutine(const void* owner, Routines::Step first, double seconds,
                              Routines::Step last);

    // One frame: queued work from other threads, fixed ticks, starts, frame ticks, routines,
    // animators, sounds, then the removals and the scene switch that were asked for.
    void Step(double realSeconds);
    // Whether the next frames would look different without input: something animates, a
    // routine or a scene switch is due. windowIdleFor is how long the backend may sleep.
    double IdleWaitSeconds(double longest) const;

    // Input. Clicks by object act like a player's touch on it: nothing happens to an object
    // that is hidden, removed or not interactable; the click goes to the nearest object up the
    // tree with a button, toggle, drop-down or input field. Returns whether something acted.
    bool Click(GameObject& object);
    bool Click(std::string_view name);
    // A touch at a point of the screen in pixels (y down), hitting the topmost object there.
    bool ClickAt(float px, float py);
    // Scrolls the scroll view under a point of the screen (or the one holding the object) by
    // notches of its wheel step; positive moves on towards the end of the content.
    // With inUnits the amount is in design units instead (a drag of the content).
    bool ScrollAt(float px, float py, float amount, bool inUnits = false);
    bool Scroll(GameObject& object, float amount, bool inUnits = false);
    // A finger or the mouse held down on the screen: the button under it shows its pressed
    // colour until the release (the click itself comes from ClickAt).
    void PointerDown(float px, float py);
    void PointerUp() { held_ = nullptr; }
    void TypeText(std::string_view utf8);
    void PressKey(Key key);
    // Keys pressed since the last frame ended (read them in Update).
    bool WasPressed(Key key) const;
    GameObject* Focused() const { return focused_; }
    GameObject* OpenDropdown() const { return openDropdown_; }

    // Keyboard navigation of a menu screen: the arrows move the keyboard to the nearest control
    // in their direction, Tab to the next one in the screen's order (round again after the
    // last), Enter and Space act on it as a click would, Escape goes back. The control it is on
    // is drawn with a ring from the first key until the pointer clicks. Only controls that a
    // click could reach take it, so a panel in front keeps the keys to itself. Off (the keys
    // only reach input fields and behaviours' Update) until the game turns it on for a screen.
    void SetKeyboardNavigation(bool on);
    bool KeyboardNavigation() const { return navigation_; }
    // The screen's order for Tab and for the first key: the controls of these names as listed,
    // every other control from the top left, row by row, where "*" stands in the list (at the
    // end without one). Forgotten at a scene load.
    void SetFocusOrder(std::vector<std::string> names);
    // The controls the keyboard can reach now, in that order.
    std::vector<GameObject*> FocusOrder();
    // The control the keyboard is on (nullptr before the first key), and whether its ring shows.
    GameObject* KeyFocus() const { return keyFocus_; }
    bool FocusVisible() const { return focusVisible_ && keyFocus_ != nullptr; }
    // The mouse moved without a button held: the control under it, if any, shows a sheen.
    void PointerMove(float px, float py);
    void PointerLeft() { hovered_ = nullptr; }
    GameObject* Hovered() const { return hovered_; }

    // Drawing.
    void SetScreenSize(int width, int height) { canvas_.SetScreenSize(width, height); }
    // Lays the objects out and builds the frame's draw list.
    const std::vector<DrawCommand>& BuildFrame();
    // The texts of the frame BuildFrame would build now, laid out the same, without asking for
    // any picture: a window prepares them while it cannot draw yet, before the pictures are.
    std::vector<DrawCommand> TextsOfTheFrame();
    engine::Canvas& Canvas() { return canvas_; }

    // Platform.
    void SetBackend(Backend* backend) { backend_ = backend; }
    // A picture of the screen as shown (empty without a backend).
    Image CaptureScreen();
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    void SetAudioDeviceAttached(bool attached) { audioDevice_ = attached; }

    // Calls an operation named by a scene file; unknown names are logged.
    void CallOperation(const std::string& name, GameObject& sender, const std::string& argument);
    void CallAnimationEvent(const std::string& name, GameObject& sender,
                            const std::string& argument);
    // Runs code of the game, logging what it throws, so one failure does not stop the frame.
    void Guarded(const char* what, const GameObject* object, const std::function<void()>& code);

  private:
    friend class TogglePart;
    friend class InputFieldPart;
    std::unique_ptr<GameObject> ReadScene(int number);
    std::filesystem::path TemplateFile(std::string_view templateName) const;
    // Parsed once, then shared by every copy and every file that includes it.
    std::shared_ptr<const nlohmann::json> TemplateDocument(std::string_view templateName);
    SceneReader::TemplateSource TemplateFiles();
    void SwitchScene();
    void AwakeTree(GameObject& object);
    void StartNewBehaviours();
    std::vector<Behaviour*> LiveBehaviours() const;
    void RemoveDestroyed();
    void ForgetOwner(const void* owner);
    void ReleaseTree(GameObject& object);
    void EndOfBusy();
    bool ActOn(GameObject& control);
    void FocusInput(GameObject* field);
    // Tab: the keyboard goes to the next input field on the screen.
    void FocusNextInput();
    // The navigation keys; true when the key was theirs.
    bool Navigate(Key key);
    void MoveKeyFocus(GameObject* to);
    GameObject* NearestInDirection(const std::vector<GameObject*>& controls, Key key) const;
    bool KeyFocusReachable(const std::vector<GameObject*>& controls) const;
    GameObject* ResolveArgument(GameObject& sender, const std::string& argument) const;
    void GroupToggleChanged(GameObject& toggle);

    struct BusyScope {
        Engine& engine;
        explicit BusyScope(Engine& e) : engine(e) { ++engine.busy_; }
        ~BusyScope();
    };

    std::filesystem::path resourcesDir_;
    FrameClock clock_;
    ActionRegistry operations_;
    ActionRegistry animationEvents_;
    BehaviourRegistry behaviours_;
    engine::Sprites sprites_;
    AudioClips clips_;
    engine::Mixer mixer_;
    MainThreadQueue mainThread_;
    engine::Routines routines_;
    engine::Canvas canvas_;
    EngineTime time_;
    double fixedAccumulator_ = 0;

    std::unique_ptr<GameObject> sceneRoot_;
    std::unique_ptr<GameObject> keptRoot_;
    std::unique_ptr<GameObject> pendingScene_;
    int pendingNumber_ = -1;
    int currentScene_ = -1;
    std::string onBack_;
    std::string pendingOnBack_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> templates_;

    struct Listener {
        std::uint64_t id;
        const void* owner;
        SceneLoadedListener call;
    };
    std::vector<Listener> sceneListeners_;
    std::uint64_t nextListenerId_ = 1;
    std::unordered_map<std::string, GameObject*> singleInstances_;

    int busy_ = 0;
    GameObject* focused_ = nullptr;
    GameObject* openDropdown_ = nullptr;
    GameObject* held_ = nullptr;
    GameObject* hovered_ = nullptr;
    GameObject* keyFocus_ = nullptr;
    bool focusVisible_ = false;
    bool navigation_ = false;
    std::vector<std::string> focusOrder_;
    std::vector<Key> pressed_;
    Backend* backend_ = nullptr;
    bool quitRequested_ = false;
    bool audioDevice_ = false;
    bool removing_ = false;
};

}  // namespace engine
