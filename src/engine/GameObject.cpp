/*
 * Builds and walks the object tree. Each object owns its children and parts through unique_ptr,
 * while the parent, engine and owner pointers only point back. Removal takes two steps:
 * MarkDestroyed flags a whole branch, which the child lookups then pass over, and
 * RemoveDestroyedChildren later moves the flagged objects into a list held by the caller. AddChild
 * passes the engine and the removed state down, so a branch attached late agrees with its new
 * parent.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    std::vector<const GameObject*> chain;
    // The walk stops before the object without a parent, so the root's name is left out: Ok in
    // Panel under the root gives "Panel/Ok". The root itself has an empty chain and returns its
    // own name.
    for (const GameObject* o = this; o != nullptr && o->parent_ != nullptr; o = o->parent_) {
        chain.push_back(o);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->name_;
    }
    return path.empty() ? name_ : path;
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> live;
    live.reserve(children_.size());
    for (const auto& c : children_) {
        if (!c->destroyed_) {
            live.push_back(c.get());
        }
    }
    return live;
}

std::size_t GameObject::ChildCount() const {
    return static_cast<std::size_t>(std::count_if(children_.begin(), children_.end(),
                                                  [](const auto& c) { return !c->destroyed_; }));
}

GameObject* GameObject::Child(std::size_t index) const {
    for (const auto& c : children_) {
        // The index drops only on live children, because && skips the decrement for removed ones.
        // With A removed and B and C live, index 1 gives C.
        if (!c->destroyed_ && index-- == 0) {
            return c.get();
        }
    }
    return nullptr;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->destroyed_) {
            continue;
        }
        if (c->name_ == name) {
            return c.get();
        }
        // An earlier child's whole branch is searched before its next sibling, so a deep match
        // there wins over a direct child further on.
        if (GameObject* found = c->FindChild(name)) {
            return found;
        }
    }
    return nullptr;
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
    // The reference is taken before the move empties the pointer; the object itself stays at the
    // same address.
    GameObject& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    if (engine_ != nullptr) {
        ref.SetEngine(engine_);
    }
    // A child added to an object already marked must be marked too, or it would count as live
    // until its parent is deleted.
    if (destroyed_) {
        ref.MarkDestroyed();
    }
    return ref;
}

GameObject& GameObject::AddChild(std::string name) {
    return AddChild(std::make_unique<GameObject>(std::move(name)));
}

bool GameObject::IsShown() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (o->destroyed_ || !o->active_ || o->rect.scale.x == 0 || o->rect.scale.y == 0) {
            return false;
        }
    }
    return true;
}

bool GameObject::IsControl() const {
    return button_ || toggle_ || dropdown_ || inputField_;
}

bool GameObject::Interactable() const {
    // One part that takes input is enough, even if another control part on the same object is
    // switched off.
    return (button_ && button_->interactable) || (toggle_ && toggle_->interactable) ||
           (dropdown_ && dropdown_->interactable) || (inputField_ && inputField_->interactable);
}

TextPart& GameObject::AddText() {
    if (!text_) {
        text_ = std::make_unique<TextPart>();
    }
    return *text_;
}

ImagePart& GameObject::AddImage() {
    if (!image_) {
        image_ = std::make_unique<ImagePart>();
    }
    return *image_;
}

ButtonPart& GameObject::AddButton() {
    if (!button_) {
        button_ = std::make_unique<ButtonPart>();
    }
    return *button_;
}

TogglePart& GameObject::AddToggle() {
    if (!toggle_) {
        toggle_ = std::make_unique<TogglePart>();
        // The part needs its way back to the object; it is set only on creation, since the object
        // never changes for a part.
        toggle_->owner_ = this;
    }
    return *toggle_;
}

DropdownPart& GameObject::AddDropdown() {
    if (!dropdown_) {
        dropdown_ = std::make_unique<DropdownPart>();
        dropdown_->owner_ = this;
    }
    return *dropdown_;
}

InputFieldPart& GameObject::AddInputField() {
    if (!inputField_) {
        inputField_ = std::make_unique<InputFieldPart>();
        inputField_->owner_ = this;
    }
    return *inputField_;
}

engine::Animator& GameObject::AddAnimator() {
    if (!animator_) {
        animator_ = std::make_unique<engine::Animator>();
    }
    return *animator_;
}

AudioSource& GameObject::AddAudio() {
    if (!audio_) {
        audio_ = std::make_unique<AudioSource>();
        audio_->owner_ = this;
    }
    return *audio_;
}

LayoutGroupPart& GameObject::AddLayout() {
    if (!layout_) {
        layout_ = std::make_unique<LayoutGroupPart>();
    }
    return *layout_;
}

ScrollPart& GameObject::AddScroll() {
    if (!scroll_) {
        scroll_ = std::make_unique<ScrollPart>();
    }
    return *scroll_;
}

bool GameObject::Play(std::string_view state) {
    return animator_ != nullptr && animator_->Play(state);
}

void GameObject::AttachBehaviour(std::unique_ptr<Behaviour> behaviour) {
    behaviour->object_ = this;
    behaviours_.push_back(std::move(behaviour));
}

void GameObject::SetEngine(Engine* engine) {
    engine_ = engine;
    for (auto& c : children_) {
        c->SetEngine(engine);
    }
}

void GameObject::MarkDestroyed() {
    destroyed_ = true;
    for (auto& c : children_) {
        c->MarkDestroyed();
    }
}

// Takes a direct child out without deleting it and hands ownership to the caller, or gives nullptr
// when it is not a child here. The engine pointer stays set; AddChild replaces it if the new
// parent has one.
std::unique_ptr<GameObject> GameObject::Detach(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void GameObject::RemoveDestroyedChildren(std::vector<std::unique_ptr<GameObject>>& graveyard) {
    // The stable partition keeps the survivors in their drawing order. A removed object moves to
    // the graveyard with its branch intact, so only survivors are searched further down, and
    // nothing is deleted while the tree is being walked.
    auto keep = std::stable_partition(children_.begin(), children_.end(),
                                      [](const auto& c) { return !c->destroyed_; });
    for (auto it = keep; it != children_.end(); ++it) {
        graveyard.push_back(std::move(*it));
    }
    children_.erase(keep, children_.end());
    for (auto& c : children_) {
        c->RemoveDestroyedChildren(graveyard);
    }
}

Engine& Behaviour::GetEngine() const {
    // Needs a behaviour already attached to an object that has its engine; neither pointer is
    // checked.
    return *object_->GetEngine();
}

}  // namespace engine
