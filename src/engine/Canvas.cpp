/*
 * Walks the object trees at each Build, working out rectangles and appending draw commands and
 * click targets on the way. LayoutNode places an object, Emit records it, Arrange rewrites the
 * children's rectangles where a group asks for it, and then the children follow, so later entries
 * lie in front and HitTest reads the targets backwards. The open list and the keyboard's ring come
 * last, since the ring's check needs the finished targets. The lists keep raw object pointers, so
 * they are good only while those objects live.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Sprites.h"

namespace engine {

namespace {

constexpr Color kListBackground{1, 1, 1, 1};
constexpr Color kListBorder{0.6f, 0.6f, 0.6f, 1};
constexpr Color kListChosen{0.85f, 0.9f, 1, 1};

// No screen is anywhere near this many pixels across; beyond it, drawing is refused, so that
// the backends' conversions to whole pixels stay in range.
constexpr float kFarthestPixel = 1.0e6f;

float Unit(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;  // NaN becomes 0
}

Color Clamped(Color c) {
    return {Unit(c.r), Unit(c.g), Unit(c.b), Unit(c.a)};
}

bool Drawable(const RectF& r) {
    return std::abs(r.x) <= kFarthestPixel && std::abs(r.y) <= kFarthestPixel &&
           r.w <= kFarthestPixel && r.h <= kFarthestPixel;  // false for NaN too
}

// The children's view of the parts that follow other parts: the checkmark of a toggle, the
// caption of a list, the text and placeholder of an input field.
void SyncControlChildren(GameObject& o) {
    // Runs before the children are laid out, so a mark switched on or a text changed here already
    // counts in the same frame.
    if (TogglePart* t = o.Toggle()) {
        if (GameObject* mark = o.FindChild(t->checkmark)) {
            mark->SetActive(t->IsOn());
        }
    }
    if (InputFieldPart* i = o.InputField()) {
        if (GameObject* shown = o.FindChild(i->textObject)) {
            shown->SetText(i->DisplayText());
        }
        if (GameObject* hint = o.FindChild(i->placeholder)) {
            hint->SetActive(i->Text().empty() && !i->IsFocused());
        }
    }
}

}  // namespace

// Sizes below 1 are raised to 1, which keeps scale_ above zero for the divisions by it. At
// 1600x720 the ratios are 1.25 and 1, so the scale is 1 and the root 1600x720.
void Canvas::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scale_ = std::min(static_cast<float>(width_) / kDesignWidth,
                      static_cast<float>(height_) / kDesignHeight);
}

// The upper edge in design units, y + h, becomes the pixel y. At 1920x1080 the scale is 1.5 and
// the root 720 high, so {0, 0, 100, 50} becomes {0, 1005, 150, 75}, ending at the screen's bottom.
RectF Canvas::ToScreen(const RectF& d) const {
    float rootHeight = static_cast<float>(height_) / scale_;
    return {d.x * scale_, (rootHeight - (d.y + d.h)) * scale_, d.w * scale_, d.h * scale_};
}

Vec2 Canvas::ToDesign(float px, float py) const {
    return {px / scale_, (static_cast<float>(height_) - py) / scale_};
}

void Canvas::Build(const std::vector<GameObject*>& roots, Sprites* sprites,
                   GameObject* openDropdown, const CanvasMarks& marks) {
    // EmitFocusRing reads the marks later. Clearing focusEmitted_ stops last frame's ring from
    // being drawn when its control is no longer laid out.
    marks_ = marks;
    focusEmitted_ = false;
    commands_.clear();
    targets_.clear();
    Vec2 root = RootSize();
    for (GameObject* r : roots) {
        LayoutNode(*r, RectF{0, 0, root.x, root.y}, Affine{}, Vec2{}, nullptr, sprites);
    }
    // The list hangs from the control's worldRect_, so the roots must be laid out first. Its rows
    // enter the targets last and so win clicks over what lies beneath.
    if (openDropdown != nullptr && openDropdown->Dropdown() != nullptr && openDropdown->IsShown()) {
        EmitDropdownList(*openDropdown);
    }
    EmitFocusRing();
}

// Places one object within parentRect and hands its own rectangle on to its children, both before
// any scaling. The scales gather in the Affine, so they are applied just once. The shift carries a
// scroll offset; clip is in screen pixels, null when nothing clips.
void Canvas::LayoutNode(GameObject& o, const RectF& parentRect, const Affine& parent, Vec2 shift,
                        const RectF* clip, Sprites* sprites) {
    if (o.IsDestroyed()) {
        return;
    }
    SyncControlChildren(o);
    const RectTransform& r = o.rect;
    // Anchors are shares of the parent, and size is added to the span between them. In a parent
    // 1280 wide, anchors 0 and 1 with size.x -40 give a width of 1240; equal anchors make size.x
    // the whole width.
    float minX = parentRect.x + parentRect.w * r.anchorMin.x;
    float maxX = parentRect.x + parentRect.w * r.anchorMax.x;
    float minY = parentRect.y + parentRect.h * r.anchorMin.y;
    float maxY = parentRect.y + parentRect.h * r.anchorMax.y;
    float w = (maxX - minX) + r.size.x;
    float h = (maxY - minY) + r.size.y;
    if (const TextPart* text = o.Text(); text != nullptr && text->fitHeight && measure_) {
        h = FittedTextHeight(o, w, std::abs(parent.sy * r.scale.y) * scale_);
        // Kept in the object, so a scroll view above it knows its extent on the next frame.
        o.rect.size.y = h - (maxY - minY);
    }
    // The pivot is a share of the anchor span and of the object alike. In the 1280 wide example,
    // pivot 0.5 and position 0 put it at 640, and the left edge at 640 - 620 = 20.
    float pivotX = minX + (maxX - minX) * r.pivot.x + r.position.x + shift.x;
    float pivotY = minY + (maxY - minY) * r.pivot.y + r.position.y + shift.y;
    RectF local{pivotX - w * r.pivot.x, pivotY - h * r.pivot.y, w, h};

    // Own scale about the pivot, then the parent's mapping.
    Affine a;
    a.sx = parent.sx * r.scale.x;
    a.sy = parent.sy * r.scale.y;
    // The offset keeps the pivot in place: scale 2 about pivot 100 under a plain parent gives tx =
    // 100 - 200 = -100, which maps 100 to 100 and 110 to 120.
    a.tx = parent.sx * (pivotX - r.scale.x * pivotX) + parent.tx;
    a.ty = parent.sy * (pivotY - r.scale.y * pivotY) + parent.ty;

    float x0 = a.sx * local.x + a.tx;
    float x1 = a.sx * (local.x + local.w) + a.tx;
    float y0 = a.sy * local.y + a.ty;
    float y1 = a.sy * (local.y + local.h) + a.ty;
    // A negative scale swaps the edges, so they are put in order here and the mirroring is kept
    // apart for drawing.
    o.worldRect_ = {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    o.flipX_ = a.sx < 0;
    o.flipY_ = a.sy < 0;

    // A hidden object still gets its own rectangle, but its children are not visited. A zero scale
    // counts as hidden.
    bool visible = o.Active() && r.scale.x != 0 && r.scale.y != 0;
    if (!visible) {
        return;
    }
    Emit(o, a, clip, sprites);
    if (o.Layout() != nullptr) {
        // Must come before the loop over the children, which reads the rectangles set here. A new
        // size for the group itself shows from the next layout, as local is already fixed.
        Arrange(o, local);
    }
    RectF inner;
    const RectF* childClip = clip;
    if (o.ClipsChildren()) {
        inner = ToScreen(o.worldRect_);
        // The screen bounds what a clip can show, and keeps it in range of whole pixels.
        RectF wholeScreen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
        inner = std::isfinite(inner.x + inner.y + inner.w + inner.h) ? inner.Intersect(wholeScreen)
                                                                     : RectF{};
        if (clip != nullptr) {
            inner = inner.Intersect(*clip);
        }
        childClip = &inner;
    }
    GameObject* content = nullptr;
    Vec2 contentShift;
    if (ScrollPart* scroll = o.Scroll()) {
        content = o.FindChild(scroll->content);
        float extent = content != nullptr ? ScrollExtent(o, local) : 0;
        // Clamped at each layout, so an offset past the end comes back when the content shrinks.
        // Without the content child the extent is 0, and so is the offset.
        scroll->offset = std::clamp(scroll->offset, 0.0f, extent);
        contentShift = scroll->vertical ? Vec2{0, scroll->offset} : Vec2{-scroll->offset, 0};
    }
    for (const auto& child : o.children_) {
        LayoutNode(*child, local, a, child.get() == content ? contentShift : Vec2{}, childClip,
                   sprites);
    }
}

// Lays the text out in pixels and converts the height back: three lines of 30 pixels at a glyph
// scale of 1.5 give 90 / 1.5 = 60 design units.
float Canvas::FittedTextHeight(const GameObject& o, float width, float glyphScale) const {
    const TextPart& text = *o.Text();
    // Written as a negation so that NaN is caught along with zero, which would spoil the division
    // below.
    if (text.value.empty() || !(glyphScale > 0)) {
        return 0;
    }
    DrawCommand probe;
    probe.rect = {0, 0, width * glyphScale, 0};
    probe.fontPx = std::min(text.size * glyphScale, DrawCommand::kLargestFontPx);
    probe.bold = text.bold;
    probe.wrap = text.wrap;
    auto key = std::make_tuple(text.value, probe.rect.w, probe.fontPx, probe.bold, probe.wrap);
    if (auto known = fittedHeights_.find(key); known != fittedHeights_.end()) {
        return known->second / glyphScale;
    }
    probe.text = text.value;
    const TextLayout::Result laid = TextLayout::Lay(probe, measure_);
    const float pixels = laid.lineHeight * static_cast<float>(laid.lines.size());
    // A handful of long texts are on screen at once; the heights of texts gone are let go.
    if (fittedHeights_.size() >= 32) {
        fittedHeights_.clear();
    }
    fittedHeights_.emplace(std::move(key), pixels);
    return pixels / glyphScale;
}

// The caller must have made sure that the content child exists. Content 500 high with equal
// anchors in a view 300 high can scroll by 200; shorter content gives 0.
float Canvas::ScrollExtent(GameObject& view, const RectF& rect) {
    GameObject* content = view.FindChild(view.Scroll()->content);
    const RectTransform& c = content->rect;
    if (view.Scroll()->vertical) {
        float height = (c.anchorMax.y - c.anchorMin.y) * rect.h + c.size.y;
        return std::max(0.0f, height - rect.h);
    }
    float width = (c.anchorMax.x - c.anchorMin.x) * rect.w + c.size.x;
    return std::max(0.0f, width - rect.w);
}

// Overwrites the anchors, pivot and position of the active children, and in a grid their size;
// LayoutNode then places them as usual. Hidden and destroyed children take no slot, so the rest
// close up.
void Canvas::Arrange(GameObject& o, const RectF& rect) {
    const LayoutGroupPart& g = *o.Layout();
    std::vector<GameObject*> items;
    for (const auto& child : o.children_) {
        if (!child->IsDestroyed() && child->Active()) {
            items.push_back(child.get());
        }
    }
    float innerW = rect.w - g.padLeft - g.padRight;
    float innerH = rect.h - g.padTop - g.padBottom;
    // Reads the child's size, so that must be set first. A 100x40 child at left 10, top 20 gets
    // position {60, -40}, its centre.
    auto place = [](GameObject& child, float left, float top) {
        // Anchored at the top-left corner of the group, y pointing up.
        RectTransform& t = child.rect;
        t.anchorMin = t.anchorMax = {0, 1};
        t.pivot = {0.5f, 0.5f};
        t.position = {left + t.size.x / 2, -(top + t.size.y / 2)};
    };
    // The free room is negative when the items do not fit: centred items 20 too long start at -10
    // and stick out evenly at both ends.
    auto alignedStart = [](float free, int align) {
        return align == 0 ? 0.0f : align == 1 ? free / 2 : free;
    };
    int hAlign = g.hAlign == HAlign::Left ? 0 : g.hAlign == HAlign::Center ? 1 : 2;
    int vAlign = g.vAlign == VAlign::Top ? 0 : g.vAlign == VAlign::Middle ? 1 : 2;

    if (g.direction == LayoutDirection::Grid) {
        int columns = g.columns;
        if (columns <= 0) {
            // As many cells as fit the width; a zero or negative step fits one per row.
            float step = g.cellSize.x + g.spacing.x;
            // The added gap makes up for the last column having none after it: width 320, cells of
            // 100 and gaps of 10 give 330 / 110 = 3 columns.
            float fit = step > 0 ? (innerW + g.spacing.x) / step : 1;
            columns = fit >= 1 ? static_cast<int>(std::min(fit, 1.0e6f)) : 1;
        }
        // More columns than items change nothing and would overflow the count of rows.
        columns = std::min(columns, std::max(1, static_cast<int>(items.size())));
        // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, and no items give 0.
        int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
        int used = std::min(columns, static_cast<int>(items.size()));
        float gridW = static_cast<float>(used) * (g.cellSize.x + g.spacing.x) - g.spacing.x;
        float gridH = static_cast<float>(rows) * (g.cellSize.y + g.spacing.y) - g.spacing.y;
        float left = g.padLeft + alignedStart(innerW - gridW, hAlign);
        // innerH still comes from the height before fitting, so a fitted grid starts at the top
        // padding and is not aligned within it.
        float top = g.padTop + (g.fitContent ? 0 : alignedStart(innerH - gridH, vAlign));
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i]->rect.size = g.cellSize;
            int col = static_cast<int>(i) % columns;
            int row = static_cast<int>(i) / columns;
            place(*items[i], left + static_cast<float>(col) * (g.cellSize.x + g.spacing.x),
                  top + static_cast<float>(row) * (g.cellSize.y + g.spacing.y));
        }
        if (g.fitContent) {
            RectTransform& own = o.rect;
            own.size.y = std::max(0.0f, gridH) + g.padTop + g.padBottom -
                         (own.anchorMax.y - own.anchorMin.y) * (rect.h - own.size.y);
        }
        return;
    }

    bool across = g.direction == LayoutDirection::Horizontal;
    float total = 0;
    for (GameObject* item : items) {
        total += across ? item->rect.size.x : item->rect.size.y;
    }
    float gap = across ? g.spacing.x : g.spacing.y;
    // Three items of 100 with gaps of 10 make 320. An empty group is set apart because size() - 1
    // would wrap round to a huge number.
    total += items.empty() ? 0 : gap * static_cast<float>(items.size() - 1);
    float cursor = across ? g.padLeft + alignedStart(innerW - total, hAlign)
                          : g.padTop + (g.fitContent ? 0 : alignedStart(innerH - total, vAlign));
    for (GameObject* item : items) {
        const Vec2& size = item->rect.size;
        if (across) {
            place(*item, cursor, g.padTop + alignedStart(innerH - size.y, vAlign));
            cursor += size.x + gap;
        } else {
            place(*item, g.padLeft + alignedStart(innerW - size.x, hAlign), cursor);
            cursor += size.y + gap;
        }
    }
    if (g.fitContent) {
        RectTransform& own = o.rect;
        float stretched =
            across ? (own.anchorMax.x - own.anchorMin.x) : (own.anchorMax.y - own.anchorMin.y);
        float parentSpan = across ? rect.w - own.size.x : rect.h - own.size.y;
        float wanted = total + (across ? g.padLeft + g.padRight : g.padTop + g.padBottom);
        (across ? own.size.x : own.size.y) = wanted - stretched * parentSpan;
    }
}

// Adds the object's own commands, image first and text over it, and at most one click target.
// Catching clicks does not depend on the tint, so a fully transparent image can still be a target.
void Canvas::Emit(GameObject& o, const Affine& a, const RectF* clip, Sprites* sprites) {
    RectF screen = ToScreen(o.worldRect_);
    RectF visibleArea = clip != nullptr
                            ? *clip
                            : RectF{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    bool onScreen = Drawable(screen) && !screen.Intersect(visibleArea).Empty();
    std::size_t firstCommand = commands_.size();
    bool catches = false;

    if (ImagePart* image = o.Image()) {
        catches = image->raycastTarget;
        Color tint = Clamped(image->color);
        if (ButtonPart* b = o.Button()) {
            // The disabled state wins over the held one, so a button switched off while pressed
            // shows it at once.
            const Color& state = !b->interactable    ? b->disabledColor
                                 : &o == marks_.held ? b->pressedColor
                                                     : b->normalColor;
            tint = tint * Clamped(state);
        }
        const bool sheen = &o == marks_.hovered && o.Interactable();
        if (tint.a > 0 && onScreen) {
            DrawCommand cmd;
            cmd.source = &o;
            cmd.color = tint;
            cmd.rect = screen;
            cmd.rotation = std::isfinite(o.rect.rotation) ? o.rect.rotation : 0;
            cmd.flipX = o.flipX_;
            cmd.flipY = o.flipY_;
            if (!image->sprite.empty() && sprites != nullptr) {
                // The picture is asked for only when the path has changed; whatever Get returned,
                // null included, is kept until then.
                if (image->cachedPath != image->sprite) {
                    image->cached = sprites->Get(image->sprite);
                    image->cachedPath = image->sprite;
                }
                cmd.sprite = image->cached;
            }
            cmd.kind = cmd.sprite != nullptr ? DrawCommand::Kind::Sprite : DrawCommand::Kind::Rect;
            // Shrinks the box to the picture's shape and centres it: a square picture in a 200x100
            // box gets w = min(200, 100) = 100 and moves right by 50.
            if (cmd.sprite != nullptr && image->preserveAspect && cmd.sprite->height > 0 &&
                cmd.rect.h > 0) {
                float aspect = static_cast<float>(cmd.sprite->width) / cmd.sprite->height;
                float w = std::min(cmd.rect.w, cmd.rect.h * aspect);
                float h = w / aspect;
                cmd.rect = {cmd.rect.x + (cmd.rect.w - w) / 2, cmd.rect.y + (cmd.rect.h - h) / 2, w,
                            h};
            }
            float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
            // The uv is cut by the same share as the rectangle, so the picture is cropped, not
            // squeezed. Vertical filling keeps the bottom: 0.25 of 100 pixels moves y down by 75,
            // leaves 25 and starts the uv at 0.75.
            if (fill < 1) {
                if (image->fillMethod == FillMethod::Horizontal) {
                    cmd.rect.w *= fill;
                    cmd.uv.w = fill;
                } else {
                    cmd.rect.y += cmd.rect.h * (1 - fill);
                    cmd.rect.h *= fill;
                    cmd.uv.y = 1 - fill;
                    cmd.uv.h = fill;
                }
            }
            if (fill > 0 && !cmd.rect.Empty()) {
                if (sheen) {
                    // Copied after fitting and cropping, so the sheen covers just what is drawn,
                    // and before cmd is moved from. Its alpha follows the tint: 0.28 * 0.5 = 0.14
                    // on a half transparent image.
                    DrawCommand lit = cmd;
                    lit.additive = true;
                    lit.color = {kHoverSheen.r, kHoverSheen.g, kHoverSheen.b,
                                 kHoverSheen.a * tint.a};
                    commands_.push_back(std::move(cmd));
                    commands_.push_back(std::move(lit));
                } else {
                    commands_.push_back(std::move(cmd));
                }
            }
        }
    }
    if (TextPart* text = o.Text()) {
        catches = catches || text->raycastTarget;
        float glyphScale = std::abs(a.sy) * scale_;
        float fontPx = text->size * glyphScale;
        if (!text->value.empty() && text->color.a > 0 && onScreen && fontPx > 0 &&
            fontPx <= kFarthestPixel) {
            DrawCommand cmd;
            cmd.kind = DrawCommand::Kind::Text;
            cmd.source = &o;
            cmd.rect = screen;
            cmd.color = Clamped(text->color);
            cmd.text = text->value;
            // Letters taller than the largest screen only cost time and memory.
            cmd.fontPx = std::min(fontPx, DrawCommand::kLargestFontPx);
            cmd.minFontPx = std::clamp(text->minSize * glyphScale, 0.0f, cmd.fontPx);
            cmd.hAlign = text->hAlign;
            cmd.vAlign = text->vAlign;
            cmd.bold = text->bold;
            cmd.wrap = text->wrap;
            cmd.bestFit = text->bestFit;
            commands_.push_back(std::move(cmd));
        }
    }
    catches = catches || o.Button() != nullptr || o.Toggle() != nullptr ||
              o.Dropdown() != nullptr || o.InputField() != nullptr;
    // The clip is copied by value, since it points into a LayoutNode call that will have ended
    // when the commands are read.
    if (clip != nullptr) {
        for (std::size_t i = firstCommand; i < commands_.size(); ++i) {
            commands_[i].clipped = true;
            commands_[i].clip = *clip;
        }
    }
    // Only the visible part is recorded, so a click where a scrolled row is cut off does not reach
    // it. Option -1 stands for the object itself.
    if (catches && onScreen) {
        targets_.push_back({screen.Intersect(visibleArea), &o, -1});
    }
    if (&o == marks_.focused && onScreen) {
        focusEmitted_ = true;
        focusScreen_ = screen;
        focusClipped_ = clip != nullptr;
        focusClip_ = clip != nullptr ? *clip : RectF{};
    }
}

// Drawn last, so nothing covers it; only while its control is in front, so it never shows
// through a panel that opened over that control.
void Canvas::EmitFocusRing() {
    if (!focusEmitted_ || marks_.focused == nullptr) {
        return;
    }
    // Tests the centre of the part the clip leaves, as the control's full centre may be scrolled
    // out of view.
    const RectF shown = focusClipped_ ? focusScreen_.Intersect(focusClip_) : focusScreen_;
    if (shown.Empty() ||
        ControlAt(shown.x + shown.w / 2, shown.y + shown.h / 2) != marks_.focused) {
        return;
    }
    const float band = std::max(2.0f, 3 * scale_);
    const float edge = std::max(1.0f, scale_);
    auto frame = [this](RectF r, float width, Color color) {
        const RectF sides[] = {{r.x, r.y, r.w, width},
                               {r.x, r.y + r.h - width, r.w, width},
                               {r.x, r.y + width, width, r.h - 2 * width},
                               {r.x + r.w - width, r.y + width, width, r.h - 2 * width}};
        for (const RectF& side : sides) {
            DrawCommand cmd;
            cmd.kind = DrawCommand::Kind::Rect;
            cmd.rect = side;
            cmd.color = color;
            cmd.source = marks_.focused;
            commands_.push_back(cmd);
        }
    };
    const float gap = std::max(2.0f, 3 * scale_);
    // At scale 1 this is 3 + 3 + 1 = 7: a 100x40 control gets an outer frame of 114x54, and the
    // band's opening is 106x46, 3 pixels clear on each side.
    const float out = gap + band + edge;
    RectF outer{focusScreen_.x - out, focusScreen_.y - out, focusScreen_.w + 2 * out,
                focusScreen_.h + 2 * out};
    RectF inner{outer.x + edge, outer.y + edge, outer.w - 2 * edge, outer.h - 2 * edge};
    std::size_t first = commands_.size();
    frame(outer, edge, kFocusEdge);
    frame(inner, band, kFocusRing);
    if (focusClipped_) {
        // A ring may stand a little outside the list that clips its control.
        RectF clip{focusClip_.x - out, focusClip_.y - out, focusClip_.w + 2 * out,
                   focusClip_.h + 2 * out};
        for (std::size_t i = first; i < commands_.size(); ++i) {
            commands_[i].clipped = true;
            commands_[i].clip = clip;
        }
    }
}

// Works straight in screen pixels and sets no clip, so a scroll view around the control does not
// cut the list. Each row is as high as the closed control.
void Canvas::EmitDropdownList(GameObject& dropdown) {
    const DropdownPart& d = *dropdown.Dropdown();
    RectF box = ToScreen(dropdown.worldRect_);
    float rowHeight = box.h;
    float fontPx = rowHeight * 0.45f;
    if (GameObject* caption = dropdown.FindChild(d.caption); caption && caption->Text()) {
        fontPx = caption->Text()->size * scale_;
    }
    auto count = static_cast<float>(d.Options().size());
    RectF list{box.x, box.y + box.h, box.w, rowHeight * count};
    // A list that would run off the bottom opens upwards.
    if (list.y + list.h > static_cast<float>(height_)) {
        // On a screen 720 high, a control at y 600, 40 high, with 5 options would reach 840, so
        // the list starts at 600 - 200 = 400. A list taller than the room above starts at the top
        // edge.
        list.y = std::max(0.0f, box.y - list.h);
    }
    DrawCommand border;
    border.kind = DrawCommand::Kind::Rect;
    border.rect = {list.x - 1, list.y - 1, list.w + 2, list.h + 2};
    border.color = kListBorder;
    border.source = &dropdown;
    commands_.push_back(border);
    for (std::size_t i = 0; i < d.Options().size(); ++i) {
        RectF row{list.x, list.y + rowHeight * static_cast<float>(i), list.w, rowHeight};
        DrawCommand back;
        back.kind = DrawCommand::Kind::Rect;
        back.rect = row;
        back.color = static_cast<int>(i) == d.Value() ? kListChosen : kListBackground;
        back.source = &dropdown;
        commands_.push_back(back);
        DrawCommand label;
        label.kind = DrawCommand::Kind::Text;
        label.rect = {row.x + rowHeight * 0.3f, row.y, row.w - rowHeight * 0.6f, row.h};
        label.color = Color::Black();
        label.text = d.Options()[i];
        label.fontPx = fontPx;
        label.hAlign = HAlign::Left;
        label.wrap = false;
        label.source = &dropdown;
        commands_.push_back(std::move(label));
        // The row's index travels with the target, so HitTest can tell which option was clicked.
        targets_.push_back({row, &dropdown, static_cast<int>(i)});
    }
}

// Climbs from whatever lies in front at the point, so a caption that catches clicks inside a
// button counts as the button. Gives null when neither the hit object nor a parent is a control.
const GameObject* Canvas::ControlAt(float px, float py) const {
    for (const GameObject* o = HitTest(px, py).object; o != nullptr; o = o->Parent()) {
        if (o->IsControl()) {
            return o;
        }
    }
    return nullptr;
}

std::vector<GameObject*> Canvas::ReachableControls() const {
    std::vector<GameObject*> reachable;
    for (const Target& t : targets_) {
        if (t.option >= 0 || !t.object->IsControl() || !t.object->Interactable() ||
            t.screen.Empty()) {
            continue;
        }
        // The control must find itself again at its centre; if another one answers there, it is
        // left out.
        if (ControlAt(t.screen.x + t.screen.w / 2, t.screen.y + t.screen.h / 2) == t.object) {
            reachable.push_back(t.object);
        }
    }
    return reachable;
}

RectF Canvas::ScreenRectOf(const GameObject& control) const {
    for (const Target& t : targets_) {
        if (t.object == &control && t.option < 0) {
            return t.screen;
        }
    }
    return {};
}

// Goes from the last target recorded to the first, so the one drawn in front answers. A miss gives
// a null object and option -1.
Canvas::Hit Canvas::HitTest(float px, float py) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (it->screen.Contains(px, py)) {
            return {it->object, it->option};
        }
    }
    return {};
}

}  // namespace engine
