#pragma once

#include <vector>

#include "engine/DrawCommand.h"
#include "engine/RectF.h"
#include "engine/Vec2.h"

namespace engine {

class GameObject;
class Sprites;

// Lays the object trees out on the 1280x720 design canvas scaled to the screen, and turns them
// into the frame's draw list and the list of things a click can hit. The canvas keeps the
// design's aspect by scale = min(width / 1280, height / 720); the root grows in the other
// direction, so stretched panels fill the window and anchored objects keep to their edges.
class Canvas {
  public:
    static constexpr float kDesignWidth = 1280;
    static constexpr float kDesignHeight = 720;

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    float Scale() const { return scale_; }
    // The root rectangle in design units (at least 1280x720).
    Vec2 RootSize() const { return {width_ / scale_, height_ / scale_}; }

    // Lays out and draws the given roots in order; the open drop-down list is drawn last.
    void Build(const std::vector<GameObject*>& roots, Sprites& sprites, GameObject* openDropdown,
               const GameObject* held = nullptr);
    const std::vector<DrawCommand>& Commands() const { return commands_; }

    // What a click at a point of the screen (pixels, y down) hits: the topmost object that
    // catches clicks, or an option row of the open list (option >= 0).
    struct Hit {
        GameObject* object = nullptr;
        int option = -1;
    };
    Hit HitTest(float px, float py) const;

    // Design rectangle (y up) to screen pixels (y down) and back.
    RectF ToScreen(const RectF& design) const;
    Vec2 ToDesign(float px, float py) const;

  private:
    struct Affine {
        float sx = 1, sy = 1, tx = 0, ty = 0;
    };
    void LayoutNode(GameObject& object, const RectF& parentRect, const Affine& parent, Vec2 shift,
                    const RectF* clip, Sprites& sprites);
    void Emit(GameObject& object, const Affine& a, const RectF* clip, Sprites& sprites);
    static void Arrange(GameObject& object, const RectF& rect);
    static float ScrollExtent(GameObject& view, const RectF& rect);
    void EmitDropdownList(GameObject& dropdown);

    int width_ = 1280;
    int height_ = 720;
    float scale_ = 1;
    std::vector<DrawCommand> commands_;
    const GameObject* held_ = nullptr;
    struct Target {
        RectF screen;
        GameObject* object;
        int option;
    };
    std::vector<Target> targets_;
};

}  // namespace engine
