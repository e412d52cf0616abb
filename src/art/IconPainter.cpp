/*
 * Draws the game's icons, effects and full-screen backgrounds in code, each by a function of its
 * own that returns a finished canvas. A table pairs a "group/name" path with the function that
 * makes that picture; Named searches the table and runs the match, and Paths lists its keys. The
 * makers share only constants and small helpers, so the order in which pictures are asked for does
 * not matter. Within a maker order does matter: later shapes cover earlier ones, so shadows and
 * rims come first. Nothing is random, and finished pictures are not kept here.
 */
#include "art/IconPainter.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "art/AchievementPainter.h"
#include "art/Glyphs.h"
#include "art/Metal.h"
#include "art/SuitShape.h"

namespace truco::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The makers write their coordinates as plain numbers laid out around a centre of (64, 64). They
// do not scale with this value, so changing the size alone would leave the drawings off centre or
// cut off.
constexpr float S = IconPainter::kSize;
const Color kShadow = Color::Hex(0x000000, 0.35f);
const Color kInk = Color::Hex(0x22252b);

Canvas Blank(int w = static_cast<int>(S), int h = static_cast<int>(S)) {
    return Canvas(w, h);
}

// A stroke with a soft dark edge under it, so white icons read on light backgrounds too.
void Outlined(Canvas& c, std::span<const Vec> points, float width, Color color) {
    // The shadow must go down first. It is 6 wider in total whatever the stroke, so a rim of 3
    // shows on each side: a stroke of 18 lies on a shadow of 24.
    c.StrokePolyline(points, width + 6, kShadow);
    c.StrokePolyline(points, width, color);
}

Canvas Checkmark() {
    Canvas c = Blank();
    const std::array<Vec, 3> tick = {Vec{26, 68}, Vec{52, 94}, Vec{104, 36}};
    Outlined(c, tick, 18, colors::White);
    return c;
}

// The version with a disc is drawn at 256 pixels, twice the coordinates of the plain one. Factor k
// scales the bars and their width, so 32 to 96 becomes 64 to 192 and 18 becomes 36, while the rim
// added by Outlined stays 3 on each side.
Canvas Cross(Color color, bool disc) {
    Canvas c = Blank(disc ? 256 : static_cast<int>(S), disc ? 256 : static_cast<int>(S));
    const float k = disc ? 2.0f : 1.0f;
    if (disc) {
        c.FillCircle({128, 128}, 120,
                     Paint::Radial({110, 100}, 150, Color::Hex(0xf0524f), Color::Hex(0xa3120f)));
        c.StrokeCircle({128, 128}, 116, 8, colors::White);
    }
    const std::array<Vec, 2> a = {Vec{32 * k, 32 * k}, Vec{96 * k, 96 * k}};
    const std::array<Vec, 2> b = {Vec{96 * k, 32 * k}, Vec{32 * k, 96 * k}};
    Outlined(c, a, 18 * k, color);
    Outlined(c, b, 18 * k, color);
    return c;
}

// The dark lid is filled first and a smaller white shape laid on it, which leaves the outline. A
// quadratic curve gets only halfway to its control point: the white reaches from y 41 to 87, just
// enough for the iris, which spans 42 to 86. Moving the control points therefore means checking
// the iris too.
Canvas Eye(bool open) {
    Canvas c = Blank();
    Path lid;
    lid.MoveTo({10, 64}).QuadTo({64, 8}, {118, 64}).QuadTo({64, 120}, {10, 64});
    c.FillPath(lid, kInk);
    Path white;
    white.MoveTo({20, 64}).QuadTo({64, 18}, {108, 64}).QuadTo({64, 110}, {20, 64});
    c.FillPath(white, colors::White);
    c.FillCircle({64, 64}, 22, Color::Hex(0x3b82c4));
    c.FillCircle({64, 64}, 11, kInk);
    c.FillCircle({57, 57}, 5, colors::White);
    if (!open) {
        // The wide white stroke under the red one leaves 4 of white on each side, which parts the
        // slash from the dark pupil and outline.
        const std::array<Vec, 2> slash = {Vec{22, 106}, Vec{106, 22}};
        c.StrokePolyline(slash, 18, colors::White);
        c.StrokePolyline(slash, 10, Color::Hex(0xd63031));
    }
    return c;
}

// The table's sound-effects button: a loudspeaker sending out two waves, struck through when
// the effects are off. (The music has no button of its own on the table.)
Canvas Effects(bool on) {
    Canvas c = Blank();
    const Color ink = colors::White;
    const std::array<Vec, 6> speaker = {Vec{20, 50},  Vec{40, 50}, Vec{68, 24},
                                        Vec{68, 104}, Vec{40, 78}, Vec{20, 78}};
    // The shadow is a copy of the outline moved by (2, 3), not a wider stroke as in Outlined, so
    // it shows only to the right and below.
    std::array<Vec, 6> shadow = speaker;
    for (Vec& v : shadow) {
        v = v + Vec{2, 3};
    }
    c.FillPolygon(shadow, kShadow);
    c.FillPolygon(speaker, ink);
    for (const float radius : {20.0f, 38.0f}) {
        std::array<Vec, 13> wave{};
        for (std::size_t k = 0; k < wave.size(); ++k) {
            // Thirteen points run evenly from -0.9 to 0.9 radians: k = 0 gives -0.9, k = 6 gives
            // 0, straight to the right, and k = 12 gives 0.9. Dividing by the size less one is
            // what makes the last point land on the end of the arc.
            const float a = -0.9f + 1.8f * static_cast<float>(k) / (wave.size() - 1);
            wave[k] = Vec{70 + radius * std::cos(a), 64 + radius * std::sin(a)};
        }
        Outlined(c, wave, 8, ink);
    }
    if (!on) {
        const std::array<Vec, 2> slash = {Vec{16, 112}, Vec{112, 16}};
        // The under-stroke is dark here, unlike the white one in Eye, because the slash crosses a
        // white loudspeaker.
        c.StrokePolyline(slash, 18, kInk);
        c.StrokePolyline(slash, 10, Color::Hex(0xd63031));
    }
    return c;
}

Canvas Transfer(bool up) {
    Canvas c = Blank();
    const Color color = up ? Color::Hex(0x2ecc71) : Color::Hex(0x3498db);
    c.FillCircle({64, 64}, 58, color.Darker(0.35f));
    c.FillCircle({64, 64}, 52, color);
    // Since y grows downwards, -1 points the arrow up. For an upload the tip is at y 30 and the
    // base of the head at 58; for a download they are at 98 and 70. The shaft is placed to run 2
    // into the head in both cases, so no seam shows between them.
    const float dir = up ? -1.0f : 1.0f;
    const Vec tip{64, 64 + dir * 34};
    c.FillPolygon(std::array<Vec, 3>{tip, Vec{36, 64 + dir * 6}, Vec{92, 64 + dir * 6}},
                  colors::White);
    c.FillRoundRect({56, up ? 64.0f - 8 : 38.0f, 16, 34}, 3, colors::White);
    c.FillRoundRect({34, up ? 90.0f : 26.0f, 60, 8}, 4, colors::White);
    return c;
}

Canvas Gear() {
    Canvas c = Blank();
    Path teeth;
    // Sixteen short arcs alternate between radius 56 and 42, which gives eight teeth. They start
    // pi/8, about 0.39, apart but cover only 0.32 each; the remaining 0.07 is bridged by a
    // straight line, the slanted side of a tooth.
    for (int k = 0; k < 16; ++k) {
        const float a0 = static_cast<float>(k) * kPi / 8;
        const float r = k % 2 ? 42.0f : 56.0f;
        teeth.ArcTo({64, 64}, r, a0 - 0.16f, a0 + 0.16f, 3);
    }
    c.FillPath(teeth, Color::Hex(0xb8c0ca));
    c.StrokeCircle({64, 64}, 30, 12, Color::Hex(0x8b95a1));
    c.FillCircle({64, 64}, 16, Color::Hex(0x2f3640));
    return c;
}

Canvas Back() {
    Canvas c = Blank();
    const std::array<Vec, 3> head = {Vec{60, 26}, Vec{22, 64}, Vec{60, 102}};
    const std::array<Vec, 2> shaft = {Vec{26, 64}, Vec{106, 64}};
    Outlined(c, head, 16, colors::White);
    Outlined(c, shaft, 16, colors::White);
    return c;
}

Canvas Share() {
    Canvas c = Blank();
    const Vec a{92, 28}, b{32, 64}, d{92, 100};
    const std::array<Vec, 3> lines = {a, b, d};
    // The links go down before the dots, so that the dots hide the line ends and the corner at the
    // middle point.
    c.StrokePolyline(lines, 8, colors::White);
    for (Vec p : {a, b, d}) {
        c.FillCircle(p, 17, kShadow);
        c.FillCircle(p, 15, colors::White);
    }
    return c;
}

Canvas Pause() {
    Canvas c = Blank();
    c.FillRoundRect({30, 22, 24, 84}, 6, colors::White);
    c.FillRoundRect({74, 22, 24, 84}, 6, colors::White);
    return c;
}

Canvas Video() {
    Canvas c = Blank();
    c.FillRoundRect({10, 22, 108, 78}, 14, kShadow);
    c.FillRoundRect({8, 18, 108, 78}, 14, Color::Hex(0xf1c40f));
    c.FillRoundRect({18, 28, 88, 58}, 8, Color::Hex(0x2d3436));
    c.FillPolygon(std::array<Vec, 3>{Vec{52, 40}, Vec{52, 74}, Vec{80, 57}}, colors::White);
    c.StrokeLine({44, 112}, {84, 112}, 8, Color::Hex(0xf1c40f));
    c.StrokeLine({64, 96}, {64, 110}, 6, Color::Hex(0xf1c40f));
    return c;
}

// A padlock: the picture of a private room.
Canvas Padlock() {
    Canvas c = Blank();
    Path shackle;
    // With y pointing down, the angles from pi to 2 pi pass over the top, from (38, 52) through
    // (64, 26) to (90, 52). The path then continues down the right leg, and the left leg is a
    // stroke of its own. Both legs end at y 62, below the top of the body at 58, so the body has
    // to be drawn after them to hide the ends.
    shackle.ArcTo({64, 52}, 26, kPi, 2 * kPi, 20);
    shackle.LineTo({90, 62});
    c.StrokePath(shackle, 14, Color::Hex(0x7f8c8d));
    c.StrokeLine({38, 52}, {38, 62}, 14, Color::Hex(0x7f8c8d));
    c.FillRoundRect({24, 58, 80, 60}, 12,
                    Paint::Vertical(58, Color::Hex(0xf7d154), 118, Color::Hex(0xc99a1c)));
    c.FillCircle({64, 82}, 9, kInk);
    c.FillRoundRect({60, 84, 8, 20}, 3, kInk);
    return c;
}

Canvas Dot() {
    Canvas c = Blank();
    c.FillCircle({64, 64}, 56, colors::White);
    return c;
}

Canvas Globe() {
    Canvas c = Blank();
    c.FillCircle({64, 64}, 56,
                 Paint::Radial({48, 44}, 90, Color::Hex(0x74c0fc), Color::Hex(0x1c5fa8)));
    // Continents, loosely.
    c.FillEllipse({44, 52}, 20, 14, Color::Hex(0x51cf66));
    c.FillEllipse({80, 80}, 18, 22, Color::Hex(0x51cf66));
    c.FillEllipse({86, 40}, 12, 8, Color::Hex(0x51cf66));
    // The rim and the grid lines come after the continents so that they run across the land as
    // well as the sea.
    c.StrokeCircle({64, 64}, 56, 4, Color::Hex(0x0b3d75));
    Path meridian;
    // The control point at x 30 bends the line only to x 47, half of the way from 64; the second
    // curve mirrors it at x 81.
    meridian.MoveTo({64, 8}).QuadTo({30, 64}, {64, 120});
    c.StrokePath(meridian, 2, colors::White.WithAlpha(0.5f));
    Path other;
    other.MoveTo({64, 8}).QuadTo({98, 64}, {64, 120});
    c.StrokePath(other, 2, colors::White.WithAlpha(0.5f));
    c.StrokeLine({8, 64}, {120, 64}, 2, colors::White.WithAlpha(0.5f));
    return c;
}

Canvas Trophy() {
    Canvas c = Blank();
    // The cup's shape belongs to AchievementPainter; only its place, scale and metal are chosen
    // here, so a change to that drawing also changes this icon.
    AchievementPainter::Cup(c, {64, 124}, 0.8f, Metal::Tintable());
    return c;
}

Canvas Hourglass() {
    Canvas c = Blank();
    const Color wood = Color::Hex(0x8d5a2b);
    const Color glass = Color::Hex(0xdff3ff, 0.55f);
    const Color sand = Color::Hex(0xf2c14e);
    Path bulb;
    // One closed outline goes down the right side and back up the left, narrowing to a neck from x
    // 60 to 68 at y 64. It is used twice: filled before the sand, and stroked after it so that the
    // edge stays visible.
    bulb.MoveTo({32, 18}).LineTo({96, 18}).CubicTo({96, 50}, {70, 56}, {68, 64});
    bulb.CubicTo({70, 72}, {96, 78}, {96, 110}).LineTo({32, 110});
    bulb.CubicTo({32, 78}, {58, 72}, {60, 64}).CubicTo({58, 56}, {32, 50}, {32, 18});
    c.FillPath(bulb, glass);
    // Sand: the last of it in the top bulb, a thread, a heap below.
    Path top;
    top.MoveTo({46, 42}).LineTo({82, 42}).CubicTo({76, 52}, {68, 56}, {64, 62});
    top.CubicTo({60, 56}, {52, 52}, {46, 42});
    c.FillPath(top, sand);
    // The thread runs on to y 98, inside the heap, whose curved top is at y 89. That overlap keeps
    // the falling sand joined to the heap.
    c.StrokeLine({64, 62}, {64, 98}, 2.5f, sand);
    Path heap;
    heap.MoveTo({36, 108}).QuadTo({64, 70}, {92, 108});
    c.FillPath(heap, sand);
    c.StrokePath(bulb, 3, Color::Hex(0x6b8fa8), true);
    c.FillRoundRect({20, 6, 88, 14}, 5, wood);
    c.FillRoundRect({20, 108, 88, 14}, 5, wood);
    c.FillRoundRect({24, 18, 8, 90}, 3, wood.Darker(0.2f));
    c.FillRoundRect({96, 18, 8, 90}, 3, wood.Darker(0.2f));
    return c;
}

// Returns the outline only; the caller fills it. Corners alternate between the outer and inner
// radius, so there are twice as many as points. Subtracting pi/2 puts the first tip straight up:
// with five points the next corner is 36 degrees further on, at the inner radius. The turn is in
// radians and added to every corner.
Path Star(Vec c, float outer, float inner, int points = 5, float turn = 0) {
    Path star;
    for (int k = 0; k < points * 2; ++k) {
        const float a = static_cast<float>(k) * kPi / static_cast<float>(points) - kPi / 2 + turn;
        const float r = k % 2 ? inner : outer;
        star.LineTo({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return star;
}

// Each ray is a triangle from the centre, and w is half its angle, so the rays fill 55 percent of
// the circle whatever their count. With 18 rays they are 20 degrees apart, each 11 wide with a gap
// of 9.
void Rays(Canvas& c, Vec centre, float length, int count, Color color) {
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / static_cast<float>(count);
        const float w = kPi / static_cast<float>(count) * 0.55f;
        c.FillPolygon(
            std::array<Vec, 3>{centre, centre + Vec{std::cos(a - w), std::sin(a - w)} * length,
                               centre + Vec{std::cos(a + w), std::sin(a + w)} * length},
            color);
    }
}

// The win effect: a burst of golden rays, stars and confetti, open in the middle for what
// the table shows under it.
Canvas WinEffect() {
    Canvas c(512, 512);
    const Vec centre{256, 256};
    // The rays get a canvas of their own because the fade must thin out only them. Masking the
    // main canvas instead would also affect whatever had been drawn on it.
    Canvas rays(512, 512);
    Rays(rays, centre, 250, 18, Color::Hex(0xffe066, 0.55f));
    Canvas fade(512, 512);
    fade.FillCircle(centre, 250,
                    Paint::Radial(centre, 250, colors::White, colors::White.WithAlpha(0)));
    rays.KeepInside(fade);
    c.Composite(rays, 0, 0);
    c.FillCircle(centre, 90,
                 Paint::Radial(centre, 90, Color::Hex(0xfff3b0, 0.9f), Color::Hex(0xffd43b, 0)));
    const std::array<Color, 5> confetti = {Color::Hex(0xff6b6b), Color::Hex(0x4dabf7),
                                           Color::Hex(0x69db7c), Color::Hex(0xffd43b),
                                           Color::Hex(0xda77f2)};
    for (int i = 0; i < 60; ++i) {
        // Successive pieces turn by the golden angle, about 137.5 degrees, which spreads them
        // around the circle without visible spokes. The remainder gives distances from 110 to 239:
        // i = 1 lands at 147, and i = 4 at 128, since 148 wraps to 18. Even a turned piece at 239
        // stays inside the canvas, whose edge is 256 from the centre.
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = 110 + static_cast<float>((i * 37) % 130);
        const Vec p = centre + Vec{std::cos(a), std::sin(a)} * r;
        // A piece is 14 by 7, with a diagonal just under 16, so a canvas of 20 leaves room for it
        // at any angle.
        Canvas bit(20, 20);
        bit.FillRoundRect(Rect::Centred({10, 10}, 14, 7), 2,
                          confetti[static_cast<std::size_t>(i) % 5]);
        c.Draw(bit, p, 1, a * 1.7f);
    }
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4 + 0.3f;
        const Vec p = centre + Vec{std::cos(a), std::sin(a)} * 170;
        c.FillPath(Star(p, 22, 9), Color::Hex(0xfff3b0));
        c.FillPath(Star(p, 14, 6), colors::White);
    }
    return c;
}

// Behind a trophy announcement: soft rays of light on nothing, so any panel colour shows.
Canvas TrophyBackground() {
    Canvas c(512, 512);
    const Vec centre{256, 256};
    // The rays are faded as in WinEffect, but here both the rays and the mask reach 256, the edge
    // of the canvas, where the light has dropped to nothing.
    Canvas rays(512, 512);
    Rays(rays, centre, 256, 24, colors::White.WithAlpha(0.35f));
    Canvas fade(512, 512);
    fade.FillCircle(centre, 256,
                    Paint::Radial(centre, 256, colors::White, colors::White.WithAlpha(0)));
    rays.KeepInside(fade);
    c.Composite(rays, 0, 0);
    c.FillCircle(centre, 140,
                 Paint::Radial(centre, 140, Color::Hex(0xfff8d6, 0.8f), Color::Hex(0xfff8d6, 0)));
    return c;
}

Canvas Skull() {
    Canvas c = Blank();
    const Color bone = Color::Hex(0xf4f1e8);
    c.FillEllipse({64, 54}, 46, 44, bone);
    c.FillRoundRect({38, 72, 52, 40}, 10, bone);
    c.FillEllipse({46, 58}, 13, 15, kInk);
    c.FillEllipse({82, 58}, 13, 15, kInk);
    c.FillCircle({46, 60}, 4, Color::Hex(0xff4d4d));
    c.FillCircle({82, 60}, 4, Color::Hex(0xff4d4d));
    c.FillPolygon(std::array<Vec, 3>{Vec{64, 72}, Vec{57, 86}, Vec{71, 86}}, kInk);
    // Draws at x 46, 58, 70 and 82. These values and the step are exact in a float, so the last
    // line is not lost to rounding.
    for (float x = 46; x <= 82; x += 12) {
        c.StrokeLine({x, 96}, {x, 110}, 3, kInk);
    }
    c.StrokeLine({40, 96}, {88, 96}, 3, kInk);
    return c;
}

Canvas HandEleven() {
    Canvas c = Blank();
    Path shield;
    shield.MoveTo({64, 8}).LineTo({112, 24}).CubicTo({112, 72}, {96, 100}, {64, 120});
    shield.CubicTo({32, 100}, {16, 72}, {16, 24}).LineTo({64, 8});
    c.FillPath(shield, Paint::Vertical(8, colors::White, 120, Color::Hex(0xdedede)));
    c.StrokePath(shield, 5, Color::Hex(0x555555), true);
    // Without the font files the shield is still drawn, only without its number.
    Glyphs::DrawFitted(c, "11", Rect{32, 30, 64, 56}, kInk, Typeface::SansBold);
    return c;
}

// A see-through suit: drawn solid first, then laid on faded, so the overlapping parts of a
// club or a spade do not show darker.
void FaintSuit(Canvas& c, Suit suit, Vec p, float size, float alpha) {
    // The point p is where the middle of the suit goes, so half the stamp is taken off each side.
    // The result is cut to whole pixels, which can shift a suit by less than one pixel.
    const Canvas stamp = SuitShape::Stamp(suit, size, colors::White);
    c.Composite(stamp, static_cast<int>(p.x - static_cast<float>(stamp.Width()) / 2),
                static_cast<int>(p.y - static_cast<float>(stamp.Height()) / 2), false, alpha);
}

// Full-screen pictures are drawn in the screen's own shape (16:9), so the suits in them are
// not stretched.
constexpr int kScreenW = 1024;
// Follows from the width: 1024 * 9 / 16 = 576. Change the two together.
constexpr int kScreenH = 576;

Canvas Table() {
    Canvas c(kScreenW, kScreenH);
    const Vec centre{kScreenW / 2.0f, kScreenH / 2.0f};
    c.Clear(Color::Hex(0x14532b));
    // The corners are about 587 from the centre, so a circle of 620 covers the whole picture. The
    // gradient ends at 600 in the same green as the Clear above, which leaves no visible edge.
    c.FillCircle(centre, 620,
                 Paint::Radial(centre, 600, Color::Hex(0x2f8f50), Color::Hex(0x14532b)));
    // Faint suits woven into the cloth.
    const std::array<Suit, 4> suits = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
    int k = 0;
    for (float y = 32; y < kScreenH; y += 64) {
        // Odd rows start half a step further right, which staggers the suits like bricks: y 32 is
        // row 0 and starts at x 32, y 96 is row 1 and starts at 64. The counter k runs on across
        // rows of 16 and 15, so the suit a row begins with shifts as well.
        for (float x = (static_cast<int>(y / 64) % 2) ? 64.0f : 32.0f; x < kScreenW; x += 64) {
            FaintSuit(c, suits[static_cast<std::size_t>(k++ % 4)], {x, y}, 18, 0.06f);
        }
    }
    return c;
}

Canvas MenuBackground() {
    Canvas c(kScreenW, kScreenH);
    c.FillRoundRect({0, 0, kScreenW, kScreenH}, 0,
                    Paint::Vertical(0, Color::Hex(0x16324f), kScreenH, Color::Hex(0x0b1626)));
    // Suits scattered on a jittered grid: even cover without rows showing.
    const std::array<Suit, 4> suits = {Suit::Hearts, Suit::Spades, Suit::Diamonds, Suit::Clubs};
    int k = 0;
    for (float y = 40; y < kScreenH; y += 96) {
        for (float x = 40; x < kScreenW; x += 96, ++k) {
            // The multiplication wraps around in unsigned arithmetic, which is well defined, and
            // scatters neighbouring values of k. Being computed from k, the layout is the same on
            // each run.
            const auto hash = static_cast<unsigned>(k) * 2654435761u;
            // The divisors 41 and 1681, which is 41 * 41, take separate parts of the hash for x, y
            // and size. Shifts run from -20 to 20 and sizes from 26 to 49. For k = 1 the
            // remainders are 26, 14 and 1, so the suit at (136, 40) moves to (142, 34) with size
            // 27. Neighbours in a row stay at least 56 apart.
            const Vec p{x + static_cast<float>(hash % 41) - 20,
                        y + static_cast<float>((hash / 41) % 41) - 20};
            const float size = 26 + static_cast<float>((hash / 1681) % 24);
            FaintSuit(c, suits[static_cast<std::size_t>(k % 4)], p, size, 0.07f);
        }
    }
    return c;
}

Canvas Panel() {
    Canvas c = Blank();
    c.FillRoundRect({4, 6, 120, 120}, 18, kShadow);
    c.FillRoundRect({2, 2, 120, 120}, 18,
                    Paint::Vertical(2, colors::White, 122, Color::Hex(0xe9e9e9)));
    // Inset by 1 with a stroke of 2, so the border's outer edge falls exactly on the edge of the
    // face, from 2 to 122. The corner radius drops by 1 to match.
    c.StrokeRoundRect({3, 3, 118, 118}, 17, 2, Color::Hex(0xbdbdbd));
    return c;
}

Canvas Balloon() {
    Canvas c(256, 160);
    c.FillRoundRect({6, 8, 244, 116}, 30, kShadow);
    c.FillPolygon(std::array<Vec, 3>{Vec{60, 118}, Vec{104, 118}, Vec{52, 156}}, kShadow);
    c.FillRoundRect({4, 4, 244, 116}, 30, colors::White);
    // The pointer starts at y 114, while the body ends at 120; the overlap of 6 joins them into
    // one shape without a seam.
    c.FillPolygon(std::array<Vec, 3>{Vec{58, 114}, Vec{102, 114}, Vec{50, 152}}, colors::White);
    return c;
}

Canvas TimerRing() {
    Canvas c = Blank();
    c.StrokeCircle({64, 64}, 52, 14, colors::White);
    return c;
}

Canvas TurnMark() {
    Canvas c = Blank();
    c.FillCircle({64, 64}, 60,
                 Paint::Radial({64, 64}, 60, Color::Hex(0xfff59d, 0.9f), Color::Hex(0xffd54f, 0)));
    c.StrokeCircle({64, 64}, 44, 6, Color::Hex(0xffeb3b));
    return c;
}

Canvas Logo() {
    Canvas c(512, 256);
    const std::array<Suit, 4> suits = {Suit::Clubs, Suit::Hearts, Suit::Spades, Suit::Diamonds};
    const Vec pivot{256, 250};
    for (int i = 0; i < 4; ++i) {
        Canvas card(90, 130);
        card.FillRoundRect({1, 1, 88, 128}, 10, colors::White);
        card.StrokeRoundRect({1.5f, 1.5f, 87, 127}, 10, 2, Color::Hex(0x999999));
        const Suit s = suits[static_cast<std::size_t>(i)];
        SuitShape::Draw(card, s, {45, 56}, 50,
                        SuitShape::IsRed(s) ? colors::SuitRed : colors::SuitBlack);
        // The cards fan out at -0.54, -0.18, 0.18 and 0.54 radians. Each centre lies 135 from the
        // pivot and the card turns by the same angle, so its foot faces the pivot: the first is
        // centred near (187, 134). Later cards lie over earlier ones.
        const float a = (static_cast<float>(i) - 1.5f) * 0.36f;
        c.Draw(card, pivot + Vec{std::sin(a), -std::cos(a)} * 135, 1, a);
    }
    // Drawn last so that the title covers the lower part of the fan. The suits sit above the
    // middle of their cards, which keeps more of them clear of it.
    Glyphs::DrawFitted(c, "TRUCO", Rect{60, 148, 392, 100}, Color::Hex(0xffd43b),
                       Typeface::SansBold, 6, Color::Hex(0x5c2a00));
    return c;
}

using Maker = std::function<Canvas()>;

// Built on the first call and kept until the program ends. Listing a maker does not run it; makers
// that take arguments are wrapped in a lambda. Keys need the form "group/name" and must be unique,
// because the lookup stops at the first match.
const std::vector<std::pair<std::string, Maker>>& Makers() {
    static const std::vector<std::pair<std::string, Maker>> makers = {
        {"Icons/checkmark", Checkmark},
        {"Icons/cross", [] { return Cross(colors::White, false); }},
        {"Icons/crossred", [] { return Cross(colors::White, true); }},
        {"Icons/eye_on", [] { return Eye(true); }},
        {"Icons/eye_off", [] { return Eye(false); }},
        // The names the table's sound-effects button has always had.
        {"Icons/musicOn", [] { return Effects(true); }},
        {"Icons/musicOff", [] { return Effects(false); }},
        {"Icons/upload", [] { return Transfer(true); }},
        {"Icons/download", [] { return Transfer(false); }},
        {"Icons/gear", Gear},
        {"Icons/back", Back},
        {"Icons/share", Share},
        {"Icons/pause", Pause},
        {"Icons/video", Video},
        {"Others/public", Globe},
        {"Others/private", Padlock},
        {"Others/dot", Dot},
        {"Others/trophy", Trophy},
        {"Others/hourglass", Hourglass},
        {"Others/winEffect", WinEffect},
        {"Others/trophyBackground", TrophyBackground},
        {"Others/skull", Skull},
        {"Others/handEleven", HandEleven},
        {"Others/table", Table},
        {"Others/background", MenuBackground},
        {"Others/panel", Panel},
        {"Others/balloon", Balloon},
        {"Others/timer", TimerRing},
        {"Others/turn", TurnMark},
        {"Others/logo", Logo},
    };
    return makers;
}

}  // namespace

// Compares the two parts in place, without joining them into a new string. The length test must
// come first: it keeps the index of the slash in range and stops the group and name from
// overlapping. "Icons" and "back" need 5 + 1 + 4 = 10 characters with the slash at index 5. Each
// hit draws the picture anew, so a caller that needs it often should keep the result; an unknown
// pair gives nullopt.
std::optional<Canvas> IconPainter::Named(std::string_view group, std::string_view name) {
    for (const auto& [path, make] : Makers()) {
        const std::string_view p = path;
        if (p.size() == group.size() + 1 + name.size() && p.starts_with(group) &&
            p[group.size()] == '/' && p.ends_with(name)) {
            return make();
        }
    }
    return std::nullopt;
}

// The paths are copied from the table once, in its order, and the reference stays valid until the
// program ends. Each entry can be split at its slash and handed to Named, so a picture added to
// the table appears here without further changes.
const std::vector<std::string>& IconPainter::Paths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const auto& entry : Makers()) {
            out.push_back(entry.first);
        }
        return out;
    }();
    return paths;
}

}  // namespace truco::art
