#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Color.h"
#include "engine/DrawCommand.h"
#include "engine/RectF.h"
#include "engine/TextLayout.h"
#include "engine/Vec2.h"

namespace engine {

class GameObject;
class Sprites;

// What the player's pointer and keyboard are on: the control held down, the one the pointer
// rests on (drawn with a sheen) and the one the keyboard is on (drawn with a ring when it is in
// front of everything else).
struct CanvasMarks {
    const GameObject* held = nullptr;
    const GameObject* hovered = nullptr;
    const GameObject* focused = nullptr;
};

// Lays the object trees out on the 1280x720 design canvas scaled to the screen, and turns them
// into the frame's draw list and the list of things a click can hit. The canvas keeps the
// design's aspect by scale = min(width / 1280, height / 720); the root grows in the other
// direction, so stretched panels fill the window and anchored objects keep to their edges.
class Canvas {
  public:
    static constexpr float kDesignWidth = 1280;
    static constexpr float kDesignHeight = 720;

    void SetScreenSize(int width, int height);
    // The backend's font measures, for texts whose height follows their lines; none until a
    // backend gives them.
    void SetTextMeasure(TextLayout::Measure measure) {
        measure_ = std::move(measure);
        fittedHeights_.clear();
    }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    float Scale() const { return scale_; }
    // The root rectangle in design units (at least 1280x720).
    Vec2 RootSize() const { return {width_ / scale_, height_ / scale_}; }

    // Lays out and draws the given roots in order; the open drop-down list is drawn last, the
    // keyboard's ring after it. Without sprites no picture is asked for: each image is drawn as
    // its tinted rectangle, and keeps the picture it had.
    void Build(const std::vector<GameObject*>& roots, Sprites* sprites, GameObject* openDropdown,
               const CanvasMarks& marks = {});
    const std::vector<DrawCommand>& Commands() const { return commands_; }

    // What a click at a point of the screen (pixels, y down) hits: the topmost object that
    // catches clicks, or an option row of the open list (option >= 0).
    struct Hit {
        GameObject* object = nullptr;
        int option = -1;
    };
    Hit HitTest(float px, float py) const;
    // The controls (buttons, toggles, drop-downs, input fields) of the last frame that a click
    // at their centre would reach: shown, on screen and not covered by anything in front of
    // them, in drawing order.
    std::vector<GameObject*> ReachableControls() const;
    // Where a control reachable in the last frame shows on the screen (pixels, y down).
    RectF ScreenRectOf(const GameObject& control) const;

    // The keyboard's ring, a little way out from its control: a white band inside a dark
    // edge, so it shows on light and dark alike.
    static constexpr Color kFocusRing{1, 1, 1, 1};
    static constexpr Color kFocusEdge{0.08f, 0.08f, 0.1f, 1};
    // The sheen on a control under the pointer, added to its picture.
    static constexpr Color kHoverSheen{1, 1, 1, 0.28f};

    // Design rectangle (y up) to screen pixels (y down) and back.
    RectF ToScreen(const RectF& design) const;
    Vec2 ToDesign(float px, float py) const;

  private:
    struct Affine {
        float sx = 1, sy = 1, tx = 0, ty = 0;
    };
    void LayoutNode(GameObject& object, const RectF& parentRect, const Affine& parent, Vec2 shift,
                    const RectF* clip, Sprites* sprites);
    void Emit(GameObject& object, const Affine& a, const RectF* clip, Sprites* sprites);
    static void Arrange(GameObject& object, const RectF& rect);
    // The design height that holds every wrapped line of a fitHeight text at a width.
    float FittedTextHeight(const GameObject& object, float width, float glyphScale) const;
    static float ScrollExtent(GameObject& view, const RectF& rect);
    void EmitDropdownList(GameObject& dropdown);
    void EmitFocusRing();
    const GameObject* ControlAt(float px, float py) const;

    int width_ = 1280;
    int height_ = 720;
    float scale_ = 1;
    std::vector<DrawCommand> commands_;
    CanvasMarks marks_;
    RectF focusScreen_;
    RectF focusClip_;
    bool focusClipped_ = false;
    bool focusEmitted_ = false;
    TextLayout::Measure measure_;
    // Laying a long text out is costly and its height changes only with its words, its width
    // and its size: the heights found, by those.
    mutable std::map<std::tuple<std::string, float, float, bool, bool>, float> fittedHeights_;
    struct Target {
        RectF screen;
        GameObject* object;
        int option;
    };
    std::vector<Target> targets_;
};

}  // namespace engine
