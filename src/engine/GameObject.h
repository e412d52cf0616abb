#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/ButtonPart.h"
#include "engine/DropdownPart.h"
#include "engine/ImagePart.h"
#include "engine/InputFieldPart.h"
#include "engine/LayoutGroupPart.h"
#include "engine/RectF.h"
#include "engine/RectTransform.h"
#include "engine/ScrollPart.h"
#include "engine/TextPart.h"
#include "engine/TogglePart.h"

namespace engine {

class Engine;

// A screen object: a name, a place in the tree, a rectangle and optional parts. Objects are
// owned by their parent; removing one (Engine::Destroy) only marks it, and the engine deletes it
// at the end of the frame, so pointers held during a tick or a click stay valid.
class GameObject {
  public:
    explicit GameObject(std::string name = {});
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Names from the root down, joined by '/', for messages.
    std::string Path() const;

    GameObject* Parent() const { return parent_; }
    Engine* GetEngine() const { return engine_; }

    // Children that are not being removed, in drawing order.
    std::vector<GameObject*> Children() const;
    std::size_t ChildCount() const;
    GameObject* Child(std::size_t index) const;
    // The first object of that name below this one (depth first), not counting removed ones.
    GameObject* FindChild(std::string_view name) const;
    GameObject& AddChild(std::unique_ptr<GameObject> child);
    GameObject& AddChild(std::string name);

    // Layout.
    RectTransform rect;
    void SetScale(float s) { rect.scale = {s, s}; }
    void SetScale(Vec2 s) { rect.scale = s; }
    Vec2 Scale() const { return rect.scale; }
    void SetPosition(Vec2 p) { rect.position = p; }
    void SetSize(Vec2 s) { rect.size = s; }

    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    // Active with a non-zero scale, and so are all its parents: it can be seen and clicked.
    bool IsShown() const;
    bool IsDestroyed() const { return destroyed_; }

    // Parts. The getters return nullptr when the object has no such part; Add creates it (or
    // returns the one there is).
    TextPart* Text() const { return text_.get(); }
    ImagePart* Image() const { return image_.get(); }
    ButtonPart* Button() const { return button_.get(); }
    TogglePart* Toggle() const { return toggle_.get(); }
    DropdownPart* Dropdown() const { return dropdown_.get(); }
    InputFieldPart* InputField() const { return inputField_.get(); }
    engine::Animator* Animator() const { return animator_.get(); }
    AudioSource* Audio() const { return audio_.get(); }
    LayoutGroupPart* Layout() const { return layout_.get(); }
    ScrollPart* Scroll() const { return scroll_.get(); }
    // Whether the object is a control: it has a button, toggle, drop-down or input field.
    bool IsControl() const;
    // Whether its control takes clicks and keys now (false for an object without one).
    bool Interactable() const;
    TextPart& AddText();
    ImagePart& AddImage();
    ButtonPart& AddButton();
    TogglePart& AddToggle();
    DropdownPart& AddDropdown();
    InputFieldPart& AddInputField();
    engine::Animator& AddAnimator();
    AudioSource& AddAudio();
    LayoutGroupPart& AddLayout();
    ScrollPart& AddScroll();

    // Whether what is drawn below the object is cut to its rectangle (always for a scroll view).
    bool ClipsChildren() const { return clip_ || scroll_ != nullptr; }
    void SetClipsChildren(bool clip) { clip_ = clip; }

    // Text of the text part, creating the part if needed.
    void SetText(std::string value) { AddText().value = std::move(value); }
    // Sprite of the image part, creating the part if needed; empty for no picture.
    void SetSprite(std::string path) { AddImage().sprite = std::move(path); }
    // Plays an animator state; false when there is no animator or no such state.
    bool Play(std::string_view state);

    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *behaviour;
        AttachBehaviour(std::move(behaviour));
        return ref;
    }
    void AttachBehaviour(std::unique_ptr<Behaviour> behaviour);
    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours_) {
            if (auto* t = dynamic_cast<T*>(b.get())) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

    // Marked to survive scene loads (see Engine::KeepAcrossLoads).
    bool KeptAcrossLoads() const { return kept_; }

    // Layout results of the last frame (Engine::Layout): the rectangle in design units and
    // whether the object was mirrored.
    const RectF& WorldRect() const { return worldRect_; }

  private:
    friend class Engine;
    friend class Canvas;
    void SetEngine(Engine* engine);
    void MarkDestroyed();
    std::unique_ptr<GameObject> Detach(GameObject* child);
    void RemoveDestroyedChildren(std::vector<std::unique_ptr<GameObject>>& graveyard);

    std::string name_;
    GameObject* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    bool active_ = true;
    bool destroyed_ = false;
    bool kept_ = false;

    std::unique_ptr<TextPart> text_;
    std::unique_ptr<ImagePart> image_;
    std::unique_ptr<ButtonPart> button_;
    std::unique_ptr<TogglePart> toggle_;
    std::unique_ptr<DropdownPart> dropdown_;
    std::unique_ptr<InputFieldPart> inputField_;
    std::unique_ptr<engine::Animator> animator_;
    std::unique_ptr<AudioSource> audio_;
    std::unique_ptr<LayoutGroupPart> layout_;
    std::unique_ptr<ScrollPart> scroll_;
    bool clip_ = false;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;

    RectF worldRect_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
