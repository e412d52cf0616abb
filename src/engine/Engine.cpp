/*
 * Runs a game's scenes: reads object trees from JSON, advances them frame by frame, and turns
 * pointer and key input into actions on controls. One tree is replaced with each scene, a second
 * holds the objects that outlive it. Work that can run callbacks opens a BusyScope; until the
 * outermost scope ends, destroyed objects are only marked and a newly loaded scene waits. This
 * keeps the raw pointers gathered for a step's loops valid. Input and drawing share one canvas,
 * rebuilt before each hit test so that hits match the current layout.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/DebugLog.h"
#include "engine/SceneError.h"
#include "engine/SceneReader.h"

namespace engine {

namespace {

std::unique_ptr<GameObject> MakeRoot(std::string name) {
    auto root = std::make_unique<GameObject>(std::move(name));
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.size = {0, 0};
    return root;
}

// Visits an object before its children. A destroyed object is passed over with everything below
// it, so callers don't meet objects that merely wait to be freed.
void Walk(GameObject& object, const std::function<void(GameObject&)>& visit) {
    if (object.IsDestroyed()) {
        return;
    }
    visit(object);
    for (GameObject* child : object.Children()) {
        Walk(*child, visit);
    }
}

bool IsControl(const GameObject& o) {
    return o.IsControl();
}

struct Centre {
    float x;
    float y;
};

Centre CentreOf(const RectF& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The ancestor counts as inside itself, so a pointer to the top of a removed tree is found too.
bool IsInside(const GameObject* object, const GameObject& ancestor) {
    for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Scopes nest, and the deferred work runs when the count is back at 0. A Click that calls an
// operation counts 1, 2, 1, 0, and objects are freed at the 0.
Engine::BusyScope::~BusyScope() {
    if (--engine.busy_ == 0) {
        engine.EndOfBusy();
    }
}

Engine::Engine(std::filesystem::path resourcesDir, FrameClock clock)
    : resourcesDir_(std::move(resourcesDir)),
      clock_(clock),
      sceneRoot_(MakeRoot("")),
      keptRoot_(MakeRoot("")) {
    sceneRoot_->SetEngine(this);
    keptRoot_->SetEngine(this);
}

Engine::~Engine() {
    // Behaviours learn of the end like of any removal, the scene's first.
    Destroy(*sceneRoot_);
    Destroy(*keptRoot_);
    // Destroy leaves the two roots in place, so their trees are released here by hand, after both
    // have been marked as destroyed.
    ReleaseTree(*sceneRoot_);
    ReleaseTree(*keptRoot_);
}

// ---- Scenes ----------------------------------------------------------------------------

std::unique_ptr<GameObject> Engine::ReadScene(int number) {
    // Scene 3 is read from scenes/3.json in the resources folder.
    std::filesystem::path file = resourcesDir_ / "scenes" / (std::to_string(number) + ".json");
    nlohmann::json document = SceneReader::ParseFile(file);
    SceneReader reader(behaviours_, file.string(), TemplateFiles());
    // The back operation goes into pendingOnBack_ because the running scene still answers Escape
    // with onBack_ until the switch.
    return reader.ReadScene(document, &pendingOnBack_);
}

// Reads the file at once, so a bad one throws here and the current scene runs on. Only the switch
// waits for an open BusyScope; of several loads before it, the last wins.
void Engine::LoadScene(int number) {
    if (number < 0) {
        throw SceneError("scene " + std::to_string(number) + ": scene numbers start at 0");
    }
    std::string onBack = pendingOnBack_;
    std::unique_ptr<GameObject> scene;
    try {
        scene = ReadScene(number);
    } catch (...) {
        // The failed read may have overwritten the back operation of an earlier load that is still
        // waiting for its switch.
        pendingOnBack_ = onBack;
        throw;
    }
    pendingScene_ = std::move(scene);
    pendingNumber_ = number;
    if (busy_ == 0) {
        SwitchScene();
    }
}

void Engine::SwitchScene() {
    if (!pendingScene_) {
        return;
    }
    // A LoadScene call from Start or from a listener now stays pending instead of switching in the
    // middle of this switch.
    BusyScope busy(*this);
    // Objects that survive loads leave the old scene before it goes.
    std::vector<GameObject*> kept;
    Walk(*sceneRoot_, [&kept](GameObject& o) {
        bool underKept = false;
        for (GameObject* p = o.Parent(); p != nullptr; p = p->Parent()) {
            underKept = underKept || p->kept_;
        }
        // Only the topmost kept object is moved, and it takes its subtree along: if A and its
        // child B are both kept, B stays under A.
        if (o.kept_ && !underKept) {
            kept.push_back(&o);
        }
    });
    // Moved after the walk, since detaching during it would change the child lists being walked.
    // Ownership passes to the kept root.
    for (GameObject* o : kept) {
        keptRoot_->AddChild(o->Parent()->Detach(o));
    }
    std::unique_ptr<GameObject> old = std::move(sceneRoot_);
    old->MarkDestroyed();
    // Kept objects already hang below the other root, so a focused field among them keeps its
    // focus through the switch.
    if (focused_ != nullptr && IsInside(focused_, *old)) {
        focused_ = nullptr;
    }
    if (openDropdown_ != nullptr && IsInside(openDropdown_, *old)) {
        openDropdown_ = nullptr;
    }
    if (keyFocus_ != nullptr && IsInside(keyFocus_, *old)) {
        keyFocus_ = nullptr;
    }
    if (hovered_ != nullptr && IsInside(hovered_, *old)) {
        hovered_ = nullptr;
    }
    // Cleared before the new behaviours start, so they can set an order of their own in Start.
    focusOrder_.clear();
    ReleaseTree(*old);
    old.reset();

    sceneRoot_ = std::move(pendingScene_);
    currentScene_ = pendingNumber_;
    onBack_ = pendingOnBack_;
    // Needed before anything starts: a DropdownPart, for one, reaches the engine through its owner
    // and notifies nobody without it.
    sceneRoot_->SetEngine(this);
    AwakeTree(*sceneRoot_);
    StartNewBehaviours();
    // A listener may add or remove listeners, so a copy is walked. Those removed meanwhile are
    // skipped by id, and those added now first hear of the next scene.
    std::vector<Listener> listeners = sceneListeners_;
    for (const auto& l : listeners) {
        bool stillThere = std::any_of(sceneListeners_.begin(), sceneListeners_.end(),
                                      [&](const Listener& now) { return now.id == l.id; });
        if (stillThere && l.call) {
            int number = currentScene_;
            Guarded("scene-load listener", nullptr, [&] { l.call(number); });
        }
    }
}

// The id serves removal by hand; the owner lets ForgetOwner drop the listener when that object or
// behaviour is released.
std::uint64_t Engine::AddSceneLoadedListener(SceneLoadedListener listener, const void* owner) {
    std::uint64_t id = nextListenerId_++;
    sceneListeners_.push_back({id, owner, std::move(listener)});
    return id;
}

void Engine::RemoveSceneLoadedListener(std::uint64_t id) {
    std::erase_if(sceneListeners_, [id](const Listener& l) { return l.id == id; });
}

// ---- Objects ---------------------------------------------------------------------------

GameObject* Engine::Find(std::string_view name) const {
    if (sceneRoot_->Name() == name && !name.empty()) {
        return sceneRoot_.get();
    }
    // The scene is searched before the kept objects, so it wins when both have an object of that
    // name.
    if (GameObject* inScene = sceneRoot_->FindChild(name)) {
        return inScene;
    }
    return keptRoot_->FindChild(name);
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    Walk(*sceneRoot_, visit);
    Walk(*keptRoot_, visit);
}

std::filesystem::path Engine::TemplateFile(std::string_view templateName) const {
    return resourcesDir_ / "templates" / (std::string(templateName) + ".json");
}

std::shared_ptr<const nlohmann::json> Engine::TemplateDocument(std::string_view templateName) {
    std::string name(templateName);
    // Checked before the name becomes part of a file path.
    if (!SceneReader::IsTemplateName(name)) {
        throw SceneError("template '" + name + "': not a template name");
    }
    auto it = templates_.find(name);
    // Each template is parsed once per engine and then shared, so later edits to its file are not
    // picked up. If parsing throws, nothing is stored and the next call tries again.
    if (it == templates_.end()) {
        auto document =
            std::make_shared<const nlohmann::json>(SceneReader::ParseFile(TemplateFile(name)));
        it = templates_.emplace(name, std::move(document)).first;
    }
    return it->second;
}

SceneReader::TemplateSource Engine::TemplateFiles() {
    return [this](const std::string& name) {
        return SceneReader::Template{TemplateFile(name).string(), TemplateDocument(name)};
    };
}

// Animators and audio begin at once, but behaviours start only with the next StartNewBehaviours,
// so the caller can still set up the new object first.
GameObject& Engine::Instantiate(std::string_view templateName, GameObject& parent) {
    std::shared_ptr<const nlohmann::json> document = TemplateDocument(templateName);
    SceneReader reader(behaviours_, TemplateFile(templateName).string(), TemplateFiles());
    GameObject& made = parent.AddChild(reader.ReadObject(*document, ""));
    AwakeTree(made);
    return made;
}

// While a BusyScope is open the object is only marked. Otherwise it is freed before this returns,
// and the caller must not use the reference afterwards.
void Engine::Destroy(GameObject& object) {
    object.MarkDestroyed();
    if (focused_ != nullptr && IsInside(focused_, object)) {
        focused_ = nullptr;
    }
    if (openDropdown_ != nullptr && IsInside(openDropdown_, object)) {
        // The expanded flag and openDropdown_ have to change together.
        openDropdown_->Dropdown()->SetExpanded(false);
        openDropdown_ = nullptr;
    }
    // The roots belong to the engine itself and are released by the destructor or SwitchScene.
    if (busy_ == 0 && &object != sceneRoot_.get() && &object != keptRoot_.get()) {
        RemoveDestroyed();
    }
}

void Engine::DestroyChildren(GameObject& object) {
    for (GameObject* child : object.Children()) {
        Destroy(*child);
    }
}

void Engine::KeepAcrossLoads(GameObject& object) {
    object.kept_ = true;
}

// The first live object to claim a key keeps it. When a scene is loaded again and its second copy
// claims the same key, that copy is destroyed and gets false, while the kept one stays. Claiming
// again with the same object succeeds.
bool Engine::ClaimSingleInstance(std::string_view key, GameObject& object) {
    std::string k(key);
    auto it = singleInstances_.find(k);
    if (it != singleInstances_.end() && it->second != &object && !it->second->IsDestroyed()) {
        Destroy(object);
        return false;
    }
    singleInstances_[k] = &object;
    KeepAcrossLoads(object);
    return true;
}

GameObject* Engine::SingleInstance(std::string_view key) const {
    auto it = singleInstances_.find(std::string(key));
    // The entry may point to an object that is marked but not yet freed; it counts as absent.
    return it == singleInstances_.end() || it->second->IsDestroyed() ? nullptr : it->second;
}

// Starts default animations and the audio meant to play at once. Behaviours are left to
// StartNewBehaviours.
void Engine::AwakeTree(GameObject& object) {
    Walk(object, [](GameObject& o) {
        if (o.Animator() != nullptr && !o.Animator()->defaultState.empty()) {
            o.Animator()->Play(o.Animator()->defaultState);
        }
        if (o.Audio() != nullptr && o.Audio()->playOnAwake) {
            o.Audio()->Play();
        }
    });
}

// Returns a snapshot, so callbacks may add objects while a caller loops over it. Callers still
// check for objects destroyed since it was taken.
std::vector<Behaviour*> Engine::LiveBehaviours() const {
    std::vector<Behaviour*> live;
    ForEachObject([&live](GameObject& o) {
        for (const auto& b : o.Behaviours()) {
            live.push_back(b.get());
        }
    });
    return live;
}

void Engine::StartNewBehaviours() {
    for (Behaviour* b : LiveBehaviours()) {
        if (!b->started_ && !b->object_->IsDestroyed()) {
            // Set before the call, so a Start that throws is not run again in the next frame.
            b->started_ = true;
            Guarded("Start", b->object_, [b] { b->Start(); });
        }
    }
}

void Engine::RemoveDestroyed() {
    // OnDestroy may call Destroy, which leads back here when no scope is open. The loop already
    // running collects such objects in its next round.
    if (removing_) {
        return;
    }
    removing_ = true;
    // OnDestroy may remove more objects; go on until nothing is left to remove.
    for (int round = 0; round < 16; ++round) {
        // Holds the detached objects until the round ends, so OnDestroy can still reach others
        // removed along with its own. What is left after 16 rounds waits for the next call.
        std::vector<std::unique_ptr<GameObject>> graveyard;
        sceneRoot_->RemoveDestroyedChildren(graveyard);
        keptRoot_->RemoveDestroyedChildren(graveyard);
        if (graveyard.empty()) {
            break;
        }
        for (auto& dead : graveyard) {
            ReleaseTree(*dead);
        }
    }
    removing_ = false;
}

// Works from the leaves up, so a parent's OnDestroy runs after those of its children. It frees
// nothing itself; the caller holds the objects and lets them go afterwards.
void Engine::ReleaseTree(GameObject& object) {
    for (auto& child : object.children_) {
        ReleaseTree(*child);
    }
    for (auto& b : object.behaviours_) {
        // A behaviour that was removed before its Start gets no OnDestroy either.
        if (b->started_) {
            Behaviour* behaviour = b.get();
            Guarded("OnDestroy", &object, [behaviour] { behaviour->OnDestroy(); });
        }
        // Comes after OnDestroy, so routines and listeners added there under this owner are
        // dropped too.
        ForgetOwner(b.get());
    }
    ForgetOwner(&object);
    if (object.Audio() != nullptr) {
        object.Audio()->Stop();
    }
    // From here on no engine member may point to the object: its single-instance entries, focus,
    // open list, held, hovered and keyboard pointers all go.
    std::erase_if(singleInstances_, [&](const auto& entry) { return entry.second == &object; });
    if (focused_ == &object) {
        focused_ = nullptr;
    }
    if (openDropdown_ == &object) {
        openDropdown_ = nullptr;
    }
    if (held_ == &object) {
        held_ = nullptr;
    }
    if (hovered_ == &object) {
        hovered_ = nullptr;
    }
    if (keyFocus_ == &object) {
        keyFocus_ = nullptr;
    }
}

// Owners are compared by address alone, which is why ReleaseTree calls this for each behaviour and
// again for the object.
void Engine::ForgetOwner(const void* owner) {
    routines_.StopAll(owner);
    std::erase_if(sceneListeners_, [owner](const Listener& l) { return l.owner == owner; });
}

// ---- Time and frames -------------------------------------------------------------------

void Engine::SetTimeScale(double scale) {
    // A negative scale becomes 0, which stops game time rather than running it backwards.
    time_.timeScale = std::max(0.0, scale);
}

void Engine::SetFixedStep(double seconds) {
    // A step of 0 would never use up the accumulator, and Step would run its full ten ticks in
    // each frame.
    if (seconds > 0) {
        time_.fixedStep = seconds;
    }
}

Routines::Id Engine::StartRoutine(const void* owner, Routines::Step first, double seconds,
                                  Routines::Step last) {
    return routines_.Start(owner, std::move(first), seconds, std::move(last));
}

void Engine::Step(double realSeconds) {
    BusyScope busy(*this);
    if (pendingScene_) {
        SwitchScene();
    }
    if (!(realSeconds > 0)) {
        realSeconds = 0;  // a clock that went backwards (or NaN) moves nothing
    }
    // Only game time is capped; clock_ moves on by the full real time. With a maximum of 0.1 and a
    // time scale of 2, a frame of 0.5 seconds gives real 0.1 and scaled 0.2.
    double real = std::min(realSeconds, time_.maximumDeltaTime);
    double scaled = real * time_.timeScale;
    clock_.Advance(std::chrono::nanoseconds(std::llround(realSeconds * 1e9)));
    time_.unscaledDeltaTime = real;
    time_.deltaTime = scaled;
    time_.unscaledTime += real;
    time_.time += scaled;

    // Runs before StartNewBehaviours, so behaviours created by these jobs start in this same step.
    mainThread_.RunPending();

    StartNewBehaviours();
    // Time too short for a tick is carried over: with a fixed step of 0.02, a frame of 0.05 runs
    // two ticks and leaves 0.01 for the next.
    fixedAccumulator_ += scaled;
    int fixedTicks = 0;
    // The small tolerance lets a tick run when rounding leaves the sum a hair below a full step.
    while (fixedAccumulator_ >= time_.fixedStep - 1e-9 && fixedTicks < 10) {
        fixedAccumulator_ -= time_.fixedStep;
        ++fixedTicks;
        auto step = static_cast<float>(time_.fixedStep);
        for (Behaviour* b : LiveBehaviours()) {
            if (b->started_ && !b->object_->IsDestroyed()) {
                Guarded("FixedUpdate", b->object_, [b, step] { b->FixedUpdate(step); });
            }
        }
    }
    if (fixedTicks == 10) {
        fixedAccumulator_ = 0;  // a long stall is not worked off tick by tick
    }

    auto delta = static_cast<float>(scaled);
    // Behaviours created since StartNewBehaviours ran are not started yet and get their first
    // Update in a later step. The snapshot may also hold some whose object a previous Update
    // destroyed.
    for (Behaviour* b : LiveBehaviours()) {
        if (b->started_ && !b->object_->IsDestroyed()) {
            Guarded("Update", b->object_, [b, delta] { b->Update(delta); });
        }
    }

    routines_.Tick(scaled);

    std::vector<GameObject*> animated;
    ForEachObject([&animated](GameObject& o) {
        if (o.Animator() != nullptr && o.Animator()->IsPlaying()) {
            animated.push_back(&o);
        }
    });
    // Advancing one animator may destroy an object further down the list, so each is checked
    // again.
    for (GameObject* o : animated) {
        if (!o->IsDestroyed() && o->Animator() != nullptr) {
            // An animator on unscaled time goes on moving while the time scale is 0, as in a
            // paused game.
            auto dt = static_cast<float>(o->Animator()->unscaledTime ? real : scaled);
            Guarded("animator", o, [&] { o->Animator()->Advance(dt, *o, *this); });
        }
    }

    // Without an audio device the frame time drives the mixer, using real time so that sound
    // ignores the time scale.
    if (!audioDevice_) {
        mixer_.Advance(real);
    }
    // Keys pressed between two steps can be seen by WasPressed throughout the next step and are
    // forgotten at its end.
    pressed_.clear();
    ++time_.frameCount;
}

// Removal comes first, so OnDestroy of objects destroyed in the old scene runs while that scene is
// still in place.
void Engine::EndOfBusy() {
    RemoveDestroyed();
    if (pendingScene_) {
        SwitchScene();
    }
}

double Engine::IdleWaitSeconds(double longest) const {
    // A waiting scene or main-thread job needs a step right away, so there is no wait at all.
    if (pendingScene_ || !mainThread_.Empty()) {
        return 0;
    }
    bool animating = false;
    ForEachObject([&animating](GameObject& o) {
        if (o.Animator() != nullptr && o.Animator()->IsPlaying()) {
            animating = true;
        }
    });
    if (animating && time_.timeScale > 0) {
        return 0;
    }
    double wait = longest;
    double due = routines_.NextDue();
    // Routines count game time and the wait is real time: one due in 1 second at a time scale of 2
    // comes after 0.5. A negative due time sets no limit, and at scale 0 no routine comes nearer.
    if (due >= 0 && time_.timeScale > 0) {
        wait = std::min(wait, due / time_.timeScale);
    }
    return std::max(0.0, wait);
}

// Runs game code so that an exception ends only that callback. The error is logged and the frame
// goes on with the next one.
void Engine::Guarded(const char* what, const GameObject* object,
                     const std::function<void()>& code) {
    try {
        code();
    } catch (const std::exception& e) {
        DebugLog::Write(std::string("Error in ") + what +
                        (object != nullptr ? " of '" + object->Path() + "'" : std::string()) +
                        ": " + e.what());
    } catch (...) {
        DebugLog::Write(std::string("Unknown error in ") + what);
    }
}

// ---- Operations ------------------------------------------------------------------------

GameObject* Engine::ResolveArgument(GameObject& sender, const std::string& argument) const {
    if (argument.empty()) {
        return nullptr;
    }
    // The word self is taken, so an object of that name can't be given as an argument.
    if (argument == "self") {
        return &sender;
    }
    return Find(argument);
}

void Engine::CallOperation(const std::string& name, GameObject& sender,
                           const std::string& argument) {
    if (name.empty()) {
        return;
    }
    // Keeps the sender alive until the message below has used its path, even if the operation
    // destroys it.
    BusyScope busy(*this);
    GameObject* arg = ResolveArgument(sender, argument);
    // Starts as true so that an operation that throws is logged once as an error and not also as
    // missing.
    bool found = true;
    Guarded(name.c_str(), &sender, [&] { found = operations_.Invoke(name, sender, arg); });
    if (!found) {
        DebugLog::Write("No operation \"" + name + "\" for '" + sender.Path() + "'");
    }
}

// Works like CallOperation but on its own table, so an operation and an animation event may share
// a name.
void Engine::CallAnimationEvent(const std::string& name, GameObject& sender,
                                const std::string& argument) {
    BusyScope busy(*this);
    GameObject* arg = ResolveArgument(sender, argument);
    bool found = true;
    Guarded(name.c_str(), &sender, [&] { found = animationEvents_.Invoke(name, sender, arg); });
    if (!found) {
        DebugLog::Write("No animation event \"" + name + "\" for '" + sender.Path() + "'");
    }
}

// Switches off the other toggles of the group. The toggle must have a group name: an empty one
// would match the toggles without a group.
void Engine::GroupToggleChanged(GameObject& toggle) {
    const std::string& group = toggle.Toggle()->group;
    std::vector<GameObject*> mates;
    ForEachObject([&](GameObject& o) {
        if (&o != &toggle && o.Toggle() != nullptr && o.Toggle()->group == group &&
            o.Toggle()->IsOn()) {
            mates.push_back(&o);
        }
    });
    // Done after the walk, as a change of value may run code that alters the trees.
    for (GameObject* mate : mates) {
        mate->Toggle()->SetIsOn(false);
    }
}

// ---- Input -----------------------------------------------------------------------------

void Engine::FocusInput(GameObject* field) {
    if (focused_ == field) {
        return;
    }
    GameObject* previous = focused_;
    // Set before EndEdit, so code run from there already finds the new field as the focused one.
    focused_ = field;
    if (previous != nullptr && previous->InputField() != nullptr) {
        previous->InputField()->EndEdit();
    }
    if (field != nullptr && field->InputField() != nullptr) {
        field->InputField()->Focus();
    }
}

// Performs a control's action for mouse and keyboard alike. The result is false for a hidden or
// disabled control; true means the control took the action, even if nothing changed.
bool Engine::ActOn(GameObject& control) {
    if (!control.IsShown()) {
        return false;
    }
    // A mouse click moves the keyboard's place too, so the arrow keys go on from the control last
    // used.
    if (control.Interactable()) {
        keyFocus_ = &control;
    }
    if (ButtonPart* b = control.Button()) {
        if (!b->interactable) {
            return false;
        }
        // Ends an open edit before the button's code runs.
        FocusInput(nullptr);
        if (b->handler) {
            // The copy keeps the function alive if the click replaces the button's handler.
            auto call = b->handler;
            Guarded("click", &control, [&] { call(control); });
        } else {
            CallOperation(b->onClick, control, b->argument);
        }
        return true;
    }
    if (TogglePart* t = control.Toggle()) {
        if (!t->interactable) {
            return false;
        }
        FocusInput(nullptr);
        // In a group the toggle that is on stays on.
        if (!t->group.empty() && t->IsOn()) {
            return true;
        }
        t->SetIsOn(!t->IsOn());
        return true;
    }
    if (DropdownPart* d = control.Dropdown()) {
        if (!d->interactable) {
            return false;
        }
        FocusInput(nullptr);
        bool open = !d->IsExpanded();
        // At most one list is open, and openDropdown_ names it. Acting again on the open drop-down
        // closes it.
        if (openDropdown_ != nullptr && openDropdown_ != &control) {
            openDropdown_->Dropdown()->SetExpanded(false);
        }
        d->SetExpanded(open);
        openDropdown_ = open ? &control : nullptr;
        return true;
    }
    if (InputFieldPart* i = control.InputField()) {
        if (!i->interactable) {
            return false;
        }
        FocusInput(&control);
        return true;
    }
    return false;
}

bool Engine::Click(GameObject& object) {
    BusyScope busy(*this);
    if (object.IsDestroyed()) {
        return false;
    }
    // The open drop-down itself is left to ActOn. If it were closed here, ActOn would find it
    // closed and open it again.
    if (openDropdown_ != nullptr && openDropdown_ != &object) {
        openDropdown_->Dropdown()->SetExpanded(false);
        openDropdown_ = nullptr;
    }
    // Climbs to the nearest control, so a click on the label inside a button presses the button. A
    // disabled control ends the search; the click does not pass on to a control further up.
    for (GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (IsControl(*o)) {
            return ActOn(*o);
        }
    }
    FocusInput(nullptr);
    return false;
}

bool Engine::Click(std::string_view name) {
    GameObject* object = Find(name);
    return object != nullptr && Click(*object);
}

bool Engine::ClickAt(float px, float py) {
    BusyScope busy(*this);
    // Using the mouse hides the keyboard highlight until a navigation key shows it again.
    focusVisible_ = false;
    BuildFrame();
    Canvas::Hit hit = canvas_.HitTest(px, py);
    if (hit.object != nullptr && hit.option >= 0) {
        GameObject* dropdown = hit.object;
        // The list is closed before the value is set, so the change handler finds it closed and
        // may even destroy the drop-down.
        dropdown->Dropdown()->SetExpanded(false);
        openDropdown_ = nullptr;
        dropdown->Dropdown()->SetValue(hit.option);
        return true;
    }
    if (hit.object == nullptr) {
        if (openDropdown_ != nullptr) {
            openDropdown_->Dropdown()->SetExpanded(false);
            openDropdown_ = nullptr;
        }
        FocusInput(nullptr);
        return false;
    }
    return Click(*hit.object);
}

// Scrolls the nearest shown scroll view at or above the object. An amount of 2 with a wheelStep of
// 30 moves 60 units, or just 2 when inUnits is set.
bool Engine::Scroll(GameObject& object, float amount, bool inUnits) {
    for (GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (ScrollPart* scroll = o->Scroll(); scroll != nullptr && o->IsShown()) {
            float units = inUnits ? amount : amount * scroll->wheelStep;
            scroll->offset = std::max(0.0f, scroll->offset + units);
            BuildFrame();  // clamps the offset to the content
            return true;
        }
    }
    return false;
}

bool Engine::ScrollAt(float px, float py, float amount, bool inUnits) {
    BuildFrame();
    Canvas::Hit hit = canvas_.HitTest(px, py);
    // Over an option of an open list nothing scrolls, so the view behind it stays where it is.
    return hit.object != nullptr && hit.option < 0 && Scroll(*hit.object, amount, inUnits);
}

void Engine::PointerDown(float px, float py) {
    BuildFrame();
    held_ = nullptr;
    for (GameObject* o = canvas_.HitTest(px, py).object; o != nullptr; o = o->Parent()) {
        if (IsControl(*o)) {
            // Only a usable button can be held. The search ends at the first control, so a
            // disabled one does not pass the press to its parents.
            held_ = o->Button() != nullptr && o->Button()->interactable ? o : nullptr;
            return;
        }
    }
}

void Engine::PointerMove(float px, float py) {
    BuildFrame();
    hovered_ = nullptr;
    for (GameObject* o = canvas_.HitTest(px, py).object; o != nullptr; o = o->Parent()) {
        if (IsControl(*o)) {
            // Unlike holding, hovering applies to each kind of control that can be used.
            hovered_ = o->Interactable() ? o : nullptr;
            return;
        }
    }
}

void Engine::TypeText(std::string_view utf8) {
    BusyScope busy(*this);
    if (focused_ != nullptr && focused_->InputField() != nullptr) {
        focused_->InputField()->Type(utf8);
    }
}

void Engine::PressKey(Key key) {
    BusyScope busy(*this);
    // Recorded before any handling, so WasPressed also reports keys that navigation or a text
    // field takes.
    pressed_.push_back(key);
    // Navigation has the first say; a key it doesn't take falls through to the handling below.
    if (navigation_ && Navigate(key)) {
        return;
    }
    if (key == Key::Tab) {
        FocusNextInput();
        return;
    }
    InputFieldPart* field = focused_ != nullptr ? focused_->InputField() : nullptr;
    // A focused field takes the remaining keys. Escape therefore ends the edit first, and a second
    // press is needed to close a list or go back.
    if (field != nullptr) {
        switch (key) {
            case Key::Backspace:
                field->Backspace();
                return;
            case Key::Enter:
            case Key::Escape:
                FocusInput(nullptr);
                return;
            default:
                return;
        }
    }
    if (key == Key::Escape) {
        // An open list is closed before Escape counts as going back.
        if (openDropdown_ != nullptr) {
            openDropdown_->Dropdown()->SetExpanded(false);
            openDropdown_ = nullptr;
            return;
        }
        if (!onBack_.empty()) {
            CallOperation(onBack_, *sceneRoot_, "");
        }
    }
}

void Engine::FocusNextInput() {
    std::vector<GameObject*> fields;
    ForEachObject([&fields](GameObject& o) {
        if (o.InputField() != nullptr && o.InputField()->interactable && o.IsShown()) {
            fields.push_back(&o);
        }
    });
    if (fields.empty()) {
        return;
    }
    // Wraps from the last field to the first, and also begins with the first when the focused
    // field is not in the list.
    auto it = std::find(fields.begin(), fields.end(), focused_);
    GameObject* next =
        it == fields.end() || std::next(it) == fields.end() ? fields.front() : *std::next(it);
    FocusInput(next);
}

// ---- Keyboard navigation -----------------------------------------------------------------

void Engine::SetKeyboardNavigation(bool on) {
    navigation_ = on;
    if (!on) {
        // Only the highlight goes; keyFocus_ is kept for when navigation is switched on again.
        focusVisible_ = false;
    }
}

void Engine::SetFocusOrder(std::vector<std::string> names) {
    focusOrder_ = std::move(names);
}

// Named controls take their listed places and the star stands for the others. With the order Name,
// *, Ok and the controls Ok, Help and Name on screen, the result is Name, Help, Ok.
std::vector<GameObject*> Engine::FocusOrder() {
    BuildFrame();
    std::vector<GameObject*> reachable = canvas_.ReachableControls();
    auto named = [this](const GameObject* control) {
        return std::find(focusOrder_.begin(), focusOrder_.end(), control->Name()) !=
               focusOrder_.end();
    };
    std::vector<GameObject*> rest;
    std::copy_if(reachable.begin(), reachable.end(), std::back_inserter(rest),
                 [&](const GameObject* control) { return !named(control); });
    // Row by row from the top, a row being controls whose tops lie within a few units.
    const float row = 24 * canvas_.Scale();
    auto rowOf = [&](const GameObject* o) {
        return static_cast<long>(std::floor(canvas_.ScreenRectOf(*o).y / row));
    };
    std::stable_sort(rest.begin(), rest.end(), [&](const GameObject* a, const GameObject* b) {
        long ra = rowOf(a);
        long rb = rowOf(b);
        return ra != rb ? ra < rb : canvas_.ScreenRectOf(*a).x < canvas_.ScreenRectOf(*b).x;
    });
    std::vector<GameObject*> order;
    bool restPlaced = false;
    for (const std::string& name : focusOrder_) {
        if (name == "*") {
            order.insert(order.end(), rest.begin(), rest.end());
            restPlaced = true;
            continue;
        }
        auto control = std::find_if(reachable.begin(), reachable.end(),
                                    [&](const GameObject* o) { return o->Name() == name; });
        // A name with no reachable control is skipped, and a name listed twice keeps its first
        // place.
        if (control != reachable.end() &&
            std::find(order.begin(), order.end(), *control) == order.end()) {
            order.push_back(*control);
        }
    }
    // Without a star the unnamed controls follow at the end, so they can still be reached.
    if (!restPlaced) {
        order.insert(order.end(), rest.begin(), rest.end());
    }
    return order;
}

// The focused control may have been hidden or covered since the last key, so it is looked up
// afresh among those reachable now.
bool Engine::KeyFocusReachable(const std::vector<GameObject*>& controls) const {
    return keyFocus_ != nullptr &&
           std::find(controls.begin(), controls.end(), keyFocus_) != controls.end();
}

void Engine::MoveKeyFocus(GameObject* to) {
    focusVisible_ = true;
    // Null means there is nothing in the direction asked for: the focus stays put, but its
    // highlight is shown.
    if (to == nullptr || to == keyFocus_) {
        return;
    }
    keyFocus_ = to;
    // Typing goes where the keyboard is; leaving a field ends its edit.
    FocusInput(to->InputField() != nullptr ? to : nullptr);
}

// The nearest control whose centre lies that way, a step off the straight line costing twice
// a step along it.
GameObject* Engine::NearestInDirection(const std::vector<GameObject*>& controls, Key key) const {
    // keyFocus_ must be set; Navigate makes sure of that before it calls this.
    const Centre from = CentreOf(canvas_.ScreenRectOf(*keyFocus_));
    GameObject* best = nullptr;
    float bestCost = 0;
    for (GameObject* control : controls) {
        if (control == keyFocus_) {
            continue;
        }
        const Centre to = CentreOf(canvas_.ScreenRectOf(*control));
        float dx = to.x - from.x;
        float dy = to.y - from.y;
        float along = key == Key::Right ? dx : key == Key::Left ? -dx : key == Key::Down ? dy : -dy;
        float across = key == Key::Right || key == Key::Left ? std::abs(dy) : std::abs(dx);
        // Controls behind or level with the current one do not count as lying that way.
        if (along <= 1) {
            continue;
        }
        // Going right from (100, 100), a control at (200, 100) costs 100 and one at (150, 140)
        // costs 50 + 80 = 130, so the first wins. On equal cost the earlier in focus order wins.
        float cost = along + 2 * across;
        if (best == nullptr || cost < bestCost) {
            best = control;
            bestCost = cost;
        }
    }
    return best;
}

// Returns true when the key is used up, and false to let PressKey treat it in its usual way.
bool Engine::Navigate(Key key) {
    const bool arrow = key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
    if (openDropdown_ != nullptr) {
        DropdownPart& list = *openDropdown_->Dropdown();
        if (key == Key::Up || key == Key::Down) {
            int count = static_cast<int>(list.Options().size());
            // Stops at both ends instead of wrapping: with three options, Down on the last one
            // stays at 2 and notifies nobody. Each real move takes effect at once, before Enter
            // closes the list.
            int value =
                std::clamp(list.Value() + (key == Key::Down ? 1 : -1), 0, std::max(0, count - 1));
            if (value != list.Value()) {
                list.SetValue(value);
            }
            return true;
        }
        if (key == Key::Enter || key == Key::Space) {
            list.SetExpanded(false);
            openDropdown_ = nullptr;
            return true;
        }
        return false;  // Escape closes it as before
    }
    if (!arrow && key != Key::Tab && key != Key::Enter && key != Key::Space) {
        return false;
    }
    const bool typing = focused_ != nullptr && focused_->InputField() != nullptr;
    if (typing && (key == Key::Space || key == Key::Left || key == Key::Right)) {
        return key != Key::Space;  // the field's own keys; a space arrives as typed text
    }
    std::vector<GameObject*> controls = FocusOrder();
    if (controls.empty()) {
        return false;
    }
    if (!KeyFocusReachable(controls)) {
        // With no reachable focus there is nothing to act on, so PressKey gets the key and can
        // still end an edit with Enter.
        if (key == Key::Enter || key == Key::Space) {
            return false;
        }
        // The first key shows where the keyboard is before moving it.
        keyFocus_ = nullptr;
        MoveKeyFocus(controls.front());
        return true;
    }
    if (key == Key::Tab) {
        auto at = std::find(controls.begin(), controls.end(), keyFocus_);
        // Past the last control Tab returns to the first.
        MoveKeyFocus(std::next(at) == controls.end() ? controls.front() : *std::next(at));
        return true;
    }
    if (arrow) {
        MoveKeyFocus(NearestInDirection(controls, key));
        return true;
    }
    // Only Enter gets here while typing, as the other keys have been dealt with above.
    if (typing) {
        FocusInput(nullptr);  // Enter ends the edit, the keyboard stays on the field
        focusVisible_ = true;
        return true;
    }
    focusVisible_ = true;
    GameObject* control = keyFocus_;
    // The key counts as used even if the control is disabled, so it has no second effect in
    // PressKey.
    ActOn(*control);
    return true;
}

bool Engine::WasPressed(Key key) const {
    return std::find(pressed_.begin(), pressed_.end(), key) != pressed_.end();
}

// ---- Drawing and platform --------------------------------------------------------------

const std::vector<DrawCommand>& Engine::BuildFrame() {
    // The keyboard focus is handed over only while its highlight should show; held_ and hovered_
    // are passed as they are.
    canvas_.Build({sceneRoot_.get(), keptRoot_.get()}, &sprites_, openDropdown_,
                  {held_, hovered_, navigation_ && focusVisible_ ? keyFocus_ : nullptr});
    return canvas_.Commands();
}

std::vector<DrawCommand> Engine::TextsOfTheFrame() {
    // Builds without the sprites, as only texts are wanted. The texts are copied, so the result
    // outlives the next build, while the list that BuildFrame returned is replaced.
    canvas_.Build({sceneRoot_.get(), keptRoot_.get()}, nullptr, openDropdown_,
                  {held_, hovered_, navigation_ && focusVisible_ ? keyFocus_ : nullptr});
    std::vector<DrawCommand> texts;
    for (const DrawCommand& command : canvas_.Commands()) {
        if (command.kind == DrawCommand::Kind::Text) {
            texts.push_back(command);
        }
    }
    return texts;
}

Image Engine::CaptureScreen() {
    // Without a backend there is no screen, and the caller gets an empty image.
    if (backend_ == nullptr) {
        return {};
    }
    return backend_->CaptureScreen();
}

}  // namespace engine
