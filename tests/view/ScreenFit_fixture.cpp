/*
 * Finds texts and pictures that collide in one drawn frame. Check takes the frame's draw commands,
 * which come in drawing order, and Items turns them into boxes on the screen, with texts laid out
 * line by line through Lay and Ink. Items also marks what a panel hides and counts the dimming
 * veils. Check then compares each visible item with those drawn after it and writes a line for
 * each fault. The items point into the command list, so that list must stay as it is until Check
 * is done.
 */
#include "view/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/TextLayout.h"

namespace fit {

using engine::DrawCommand;
using engine::GameObject;
using engine::RectF;

bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) {
        return name.empty();
    }
    if (pattern.front() == '*') {
        // A star tries each length it could swallow, none and the whole rest included. For btn*
        // and btnBack, three letters are matched and the star then takes 0, 1, 2, 3 and at last 4
        // characters, where the empty pattern meets the empty rest.
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (Matches(pattern.substr(1), name.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !name.empty() && (pattern.front() == '?' || pattern.front() == name.front()) &&
           Matches(pattern.substr(1), name.substr(1));
}

bool Under(const GameObject* object, std::string_view pattern) {
    for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
        if (Matches(pattern, o->Name())) {
            return true;
        }
    }
    return false;
}

namespace {

// Overlaps smaller than this many pixels are the anti-aliased edges of two neighbours.
constexpr float SLIVER = 2;
// A picture that covers this share of the screen or more is a panel.
constexpr float PANEL_SHARE = 0.12f;

float Area(const RectF& r) {
    return r.w * r.h;
}

// Both sides must exceed the limit: an overlap of 3 by 40 pixels counts, one of 2 by 40 does not.
bool Meets(const RectF& a, const RectF& b) {
    const RectF both = a.Intersect(b);
    return both.w > SLIVER && both.h > SLIVER;
}

// Half a pixel of slack on each side absorbs rounding, so a left edge at -0.4 still lies inside a
// screen that starts at 0.
bool Inside(const RectF& inner, const RectF& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// An object counts as its own descendant. With null on either side the answer is false.
bool Descends(const GameObject* child, const GameObject* ancestor) {
    for (const GameObject* o = child; o != nullptr; o = o->Parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

// The opacity a picture has at points spread over a region of the screen: the lowest and the
// highest it reaches there.
struct Alphas {
    float least = 1;
    float most = 0;
};

Alphas AlphasOver(const DrawCommand& c, const RectF& region) {
    Alphas seen;
    if (c.kind == DrawCommand::Kind::Rect || c.sprite == nullptr || c.sprite->Empty()) {
        seen.least = seen.most = c.color.a;
        return seen;
    }
    const engine::Image& picture = *c.sprite;
    constexpr int STEPS = 9;
    for (int i = 0; i < STEPS; ++i) {
        for (int j = 0; j < STEPS; ++j) {
            // Samples the middle of each cell of a 9 by 9 grid: a region 90 wide from x 0 is read
            // at 5, 15 and so on to 85.
            const float x = region.x + region.w * (static_cast<float>(i) + 0.5f) / STEPS;
            const float y = region.y + region.h * (static_cast<float>(j) + 0.5f) / STEPS;
            float u = (x - c.rect.x) / c.rect.w;
            float v = (y - c.rect.y) / c.rect.h;
            // Outside the picture nothing is drawn, so the lowest falls to 0 and the highest
            // stays. Written as a negation so that a NaN, as 0 / 0 gives for a picture of zero
            // width, is caught here too.
            if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) {
                seen.least = 0;
                continue;
            }
            u = c.flipX ? 1 - u : u;
            v = c.flipY ? 1 - v : v;
            // A flipped u of 0 becomes 1, which with a full uv range points one pixel past the
            // last column; the clamp brings it back.
            const int px = std::clamp(
                static_cast<int>((c.uv.x + u * c.uv.w) * static_cast<float>(picture.width)), 0,
                picture.width - 1);
            const int py = std::clamp(
                static_cast<int>((c.uv.y + v * c.uv.h) * static_cast<float>(picture.height)), 0,
                picture.height - 1);
            // Tint and pixel multiply: a colour alpha of 0.5 over a pixel alpha of 128 gives about
            // 0.25.
            const float a = c.color.a * static_cast<float>(picture.Pixel(px, py)[3]) / 255.0f;
            seen.least = std::min(seen.least, a);
            seen.most = std::max(seen.most, a);
        }
    }
    return seen;
}

bool IsPicture(const DrawCommand& c) {
    return c.kind != DrawCommand::Kind::Text;
}

// A picture that hides whatever lies under the whole region.
bool HidesAll(const DrawCommand& c, const RectF& region) {
    // A turned picture does not fill its upright rectangle, so it does not count as hiding
    // anything.
    if (!IsPicture(c) || std::abs(c.rotation) > 0.01f || !Inside(region, c.rect)) {
        return false;
    }
    return AlphasOver(c, region).least >= 0.96f;
}

// A picture that puts something visible over part of the region.
bool CoversPart(const DrawCommand& c, const RectF& region) {
    const RectF both = c.rect.Intersect(region);
    if (!IsPicture(c) || both.Empty()) {
        return false;
    }
    return AlphasOver(c, both).most >= 0.3f;
}

std::string Rect(const RectF& r) {
    std::ostringstream out;
    out << "[" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.w) << "x"
        << std::lround(r.h) << "]";
    return out.str();
}

std::string Describe(const DrawCommand& c, const RectF& box) {
    std::string name = c.source != nullptr ? c.source->Name() : "(list)";
    if (c.kind == DrawCommand::Kind::Text) {
        const std::string start = c.text.substr(0, c.text.find('\n'));
        name += " \"" + (start.size() > 40 ? start.substr(0, 40) + "..." : start) + "\"";
    }
    return name + " " + Rect(box);
}

// The object of the pattern that the object is, or lies under.
const GameObject* Holder(const GameObject* object, std::string_view pattern) {
    for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
        if (Matches(pattern, o->Name())) {
            return o;
        }
    }
    return nullptr;
}

// Two objects that a pair names, one under each of its patterns and not both parts of one
// object (the picture and the words of one balloon).
bool Named(const std::vector<ScreenFit::Pair>& pairs, const GameObject* a, const GameObject* b) {
    const auto one = [](const GameObject* x, const GameObject* y, const ScreenFit::Pair& p) {
        const GameObject* hx = Holder(x, p.a);
        const GameObject* hy = Holder(y, p.b);
        // The holders must differ, with neither inside the other, so one pattern used on both
        // sides sets siblings against each other without setting an object against its own parts.
        return hx != nullptr && hy != nullptr && hx != hy && !Descends(hx, hy) && !Descends(hy, hx);
    };
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const ScreenFit::Pair& p) { return one(a, b, p) || one(b, a, p); });
}

}  // namespace

engine::TextLayout::Result ScreenFit::Lay(const DrawCommand& text) {
    const auto measure = [this](std::string_view t, float px, bool bold) {
        return font_.Measure(t, px, bold);
    };
    return engine::TextLayout::Lay(text, measure);
}

std::vector<RectF> ScreenFit::Ink(const DrawCommand& text, const engine::TextLayout::Result& laid) {
    std::vector<RectF> ink;
    for (const auto& line : laid.lines) {
        if (line.text.find_first_not_of(' ') == std::string::npos || line.width <= 0) {
            continue;
        }
        // From the top of the capitals to the baseline: the part of a line that collides.
        RectF letters{line.x, line.y + 0.18f * laid.px, line.width, 0.77f * laid.px};
        if (text.clipped) {
            letters = letters.Intersect(text.clip);
        }
        if (!letters.Empty()) {
            ink.push_back(letters);
        }
    }
    return ink;
}

static RectF Union(const std::vector<RectF>& boxes) {
    // The empty rectangle makes Items drop a text that shows no ink.
    if (boxes.empty()) {
        return {};
    }
    float x0 = boxes.front().x;
    float y0 = boxes.front().y;
    float x1 = x0;
    float y1 = y0;
    for (const RectF& b : boxes) {
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w);
        y1 = std::max(y1, b.y + b.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string ScreenFit::Overflow(const Item& item, int width, int height) {
    const DrawCommand& text = *item.command;
    const engine::TextLayout::Result& laid = item.laid;
    float widest = 0;
    for (const auto& line : laid.lines) {
        widest = std::max(widest, line.width);
    }
    // The last line needs only its letter size, not the full spacing: three lines at 20 px with a
    // line height of 24 are 24 * 2 + 20 = 68 tall.
    const float tall = laid.lines.empty()
                           ? 0
                           : laid.lineHeight * static_cast<float>(laid.lines.size() - 1) + laid.px;
    std::ostringstream out;
    if (widest > text.rect.w + 1) {
        out << " runs " << std::lround(widest - text.rect.w) << " px out of its box sideways";
    }
    if (tall > text.rect.h + 1) {
        out << " runs " << std::lround(tall - text.rect.h) << " px out of its box downwards ("
            << laid.lines.size() << " lines at " << std::lround(laid.px) << " px)";
    }
    const RectF screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // Clipped text is exempt: its clip, not the screen edge, decides what shows.
    if (!text.clipped && !item.box.Empty() && !Inside(item.box, screen)) {
        out << " lies partly off the screen";
    }
    return out.str();
}

std::vector<ScreenFit::Item> ScreenFit::Items(const std::vector<DrawCommand>& commands, int width,
                                              int height) {
    std::vector<Item> items;
    const float screenArea = static_cast<float>(width) * static_cast<float>(height);
    int veils = 0;
    for (const DrawCommand& c : commands) {
        Item item{&c, {}, {}, {}};
        if (c.kind == DrawCommand::Kind::Text) {
            item.laid = Lay(c);
            item.lines = Ink(c, item.laid);
            item.box = Union(item.lines);
        } else {
            item.box = c.clipped ? c.rect.Intersect(c.clip) : c.rect;
            item.veil =
                Area(item.box) >= 0.9f * screenArea && AlphasOver(c, item.box).least < 0.96f;
        }
        // Set before the count goes up, so a veil shares the layer of what it dims and the things
        // drawn later get the next one: page text 0, veil 0, dialog 1.
        item.layer = veils;
        if (item.veil) {
            ++veils;
        }
        if (!item.box.Empty()) {
            items.push_back(item);
        }
    }
    // Only a panel hides what lies under it; a smaller picture over a text or a mark is what the
    // overlap rules are there to find.
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Stops at the first panel that hides the item, as a later picture would otherwise set the
        // mark back to false. Each panel is judged alone; two that cover a text only together do
        // not hide it.
        for (std::size_t j = i + 1; j < items.size() && !items[i].hidden; ++j) {
            items[i].hidden = Area(items[j].box) >= PANEL_SHARE * screenArea &&
                              HidesAll(*items[j].command, items[i].box);
        }
    }
    return items;
}

std::vector<std::string> ScreenFit::Check(engine::Engine& engine, const Rules& rules,
                                          const std::string& where) {
    const auto& commands = engine.BuildFrame();
    const int width = engine.Canvas().ScreenWidth();
    const int height = engine.Canvas().ScreenHeight();
    const std::vector<Item> items = Items(commands, width, height);
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& line) { faults.push_back(where + " | " + line); };

    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& a = items[i];
        const DrawCommand& ca = *a.command;
        if (a.hidden) {
            continue;
        }
        const bool aText = ca.kind == DrawCommand::Kind::Text;
        if (aText) {
            // Checked for text under a veil as well, since the layer matters only when two items
            // are compared.
            if (std::string overflow = Overflow(a, width, height); !overflow.empty()) {
                fault(Describe(ca, ca.rect) + overflow);
            }
        }
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item& b = items[j];
            const DrawCommand& cb = *b.command;
            // A later veil needs its own test because it shares the layer below it. Equal sources
            // are parts of one object, and two commands with no source also count as equal.
            if (b.hidden || b.veil || b.layer != a.layer || ca.source == cb.source ||
                !Meets(a.box, b.box)) {
                continue;
            }
            const bool bText = cb.kind == DrawCommand::Kind::Text;
            // A text is compared line by line, so a picture beside a short line is not taken for a
            // collision though the joint box of all lines covers it.
            const std::vector<RectF> aParts = aText ? a.lines : std::vector<RectF>{a.box};
            const std::vector<RectF> bParts = bText ? b.lines : std::vector<RectF>{b.box};
            const auto partMeets = [&] {
                for (const RectF& x : aParts) {
                    for (const RectF& y : bParts) {
                        if (Meets(x, y)) {
                            return true;
                        }
                    }
                }
                return false;
            };
            const auto coversText = [&] {
                return std::any_of(aParts.begin(), aParts.end(),
                                   [&](const RectF& x) { return CoversPart(cb, x); });
            };
            if (!partMeets()) {
                continue;
            }
            if (Named(rules.allowed, ca.source, cb.source)) {
                continue;
            }
            const bool apart = Named(rules.apart, ca.source, cb.source);
            // Text over a picture is ordinary and gets through unless the pair must stay apart. A
            // picture over text is reported as covering it only if it visibly covers a line and
            // does not belong to the text's own object or its children.
            if (aText && bText) {
                fault("the texts " + Describe(ca, a.box) + " and " + Describe(cb, b.box) +
                      " lie on each other");
            } else if (aText && !Descends(cb.source, ca.source) && coversText()) {
                fault(Describe(cb, b.box) + " is drawn over the text " + Describe(ca, a.box));
            } else if (apart) {
                fault(Describe(ca, a.box) + " and " + Describe(cb, b.box) +
                      " must stay apart but lie on each other");
            }
        }
    }
    return faults;
}

bool ScreenFit::Opaque(const GameObject& panel) {
    // Only the tint's alpha is read, not the pixels, and a panel with no picture is not opaque.
    // The cast lets Image be called on a const object; nothing is changed here.
    const engine::ImagePart* image = const_cast<GameObject&>(panel).Image();
    return image != nullptr && image->color.a >= 0.99f;
}

}  // namespace fit
