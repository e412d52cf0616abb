/*
 * Paints the medals and trophies of the achievements, each found by its picture name. Named looks
 * the name up among the medals first and then reads it as a trophy number, and it hands back a new
 * canvas, or nothing for a name it does not know. The shapes are laid from back to front at fixed
 * coordinates, and the light, mid and dark tones of one metal colour the whole piece. Names lists
 * what Named can draw, from the same table of medals.
 */
#include "art/AchievementPainter.h"

#include <array>
#include <cmath>
#include <numbers>

#include "art/Glyphs.h"

namespace truco::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float S = AchievementPainter::kSize;

// Ten corners, 36 degrees apart, take the outer and the inner radius in turn. The first lies at
// -90 degrees, which is up because y grows downwards: around (96, 58) with an outer radius of 44
// the top point is (96, 14).
Path Star(Vec c, float outer, float inner) {
    Path star;
    for (int k = 0; k < 10; ++k) {
        const float a = static_cast<float>(k) * kPi / 5 - kPi / 2;
        const float r = k % 2 ? inner : outer;
        star.LineTo({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return star;
}

// Both ends share the same y, so the tone changes only from left to right. Callers pass the edges
// of their own shape, so that it runs through the full range from light to dark.
Paint Shine(const Metal& m, float left, float right) {
    return Paint::Linear({left, 0}, m.light, {right, 0}, m.dark);
}

void Plinth(Canvas& c, const Metal& metal, std::string_view label) {
    c.FillRoundRect({52, 150, 88, 34}, 6,
                    Paint::Vertical(150, Color::Hex(0x5b3a1e), 184, Color::Hex(0x2e1c0d)));
    c.FillRoundRect({64, 156, 64, 22}, 4, Shine(metal, 64, 128));
    Glyphs::DrawFitted(c, label, Rect{68, 158, 56, 18}, Color::Hex(0x2a1a05), Typeface::SansBold);
}

// The shaft reaches down to y 152 and the plinth begins at 150, so the plinth has to be painted
// afterwards to cover the joint.
void Column(Canvas& c, const Metal& metal) {
    c.FillRoundRect({84, 96, 24, 56}, 4, Shine(metal, 84, 108));
    c.FillRoundRect({72, 138, 48, 14}, 4, Shine(metal, 72, 120));
    c.FillRoundRect({76, 90, 40, 10}, 4, Shine(metal, 76, 116));
    c.FillCircle({96, 56}, 42, metal.dark.WithAlpha(0.25f));
    c.FillPath(Star({96, 58}, 44, 19), Shine(metal, 52, 140));
    c.FillPath(Star({94, 55}, 30, 13), metal.light.WithAlpha(0.6f));
}

void Medal(Canvas& c, const Metal& metal, Color ribbonA, Color ribbonB, int stars) {
    // Ribbon: two tails in the rank's colours behind the disc.
    c.FillPolygon(std::array<Vec, 4>{Vec{58, 4}, Vec{92, 4}, Vec{112, 96}, Vec{84, 104}}, ribbonA);
    c.FillPolygon(std::array<Vec, 4>{Vec{100, 4}, Vec{134, 4}, Vec{108, 104}, Vec{80, 96}},
                  ribbonB);
    c.FillPolygon(std::array<Vec, 4>{Vec{92, 4}, Vec{100, 4}, Vec{96, 60}, Vec{94, 60}},
                  ribbonA.Lighter(0.4f));
    const Vec centre{96, 124};
    // The same disc four units lower shows below the real one as a dark edge. Both cover the lower
    // ends of the ribbons.
    c.FillCircle(centre + Vec{0, 4}, 58, metal.dark);
    c.FillCircle(
        centre, 58,
        Paint::Linear(centre - Vec{58, 58}, metal.light, centre + Vec{58, 58}, metal.dark));
    // The inner disc is lit along the other diagonal, which sets it off from the rim.
    c.FillCircle(
        centre, 46,
        Paint::Linear(centre + Vec{-46, 46}, metal.light, centre + Vec{46, -46}, metal.mid));
    c.StrokeCircle(centre, 46, 3, metal.dark.WithAlpha(0.6f));
    // One star per rank: up to three in a row, the rest in a second row under them.
    const int top = std::min(stars, 3);
    // Five stars give three above and two below; up to three leave the second row empty, and the
    // single row then sits in the middle.
    const int bottom = stars - top;
    const float size = stars > 3 ? 12.0f : 15.0f;
    const auto row = [&](int count, float y) {
        // Subtracting half of the count less one centres the row. Two stars of size 12 stand 25.2
        // apart, at 12.6 to either side of the centre.
        for (int i = 0; i < count; ++i) {
            const Vec p{centre.x + (static_cast<float>(i) - static_cast<float>(count - 1) / 2) *
                                       size * 2.1f,
                        y};
            c.FillPath(Star(p + Vec{1, 2}, size, size * 0.45f), metal.dark);
            c.FillPath(Star(p, size, size * 0.45f), metal.light);
        }
    };
    row(top, bottom > 0 ? centre.y - 13 : centre.y);
    row(bottom, centre.y + 15);
}

struct MedalSpec {
    std::string_view name;
    Metal metal;
    Color ribbonA;
    Color ribbonB;
};

// The order carries meaning: Named takes the number of stars from the position in this table, so
// the first medal has one and the last has six. A new entry in between would change those after
// it.
const std::array<MedalSpec, 6>& Medals() {
    static const std::array<MedalSpec, 6> medals = {{
        {"medals200", Metal::Bronze(), Color::Hex(0x2e7d32), Color::Hex(0x66bb6a)},
        {"medals201", Metal::Silver(), Color::Hex(0x1565c0), Color::Hex(0x64b5f6)},
        {"medals202", Metal::Gold(), Color::Hex(0xc62828), Color::Hex(0xef5350)},
        {"medals203", Metal::Platinum(), Color::Hex(0x4a148c), Color::Hex(0x9575cd)},
        {"medals204", Metal::Ruby(), Color::Hex(0x212121), Color::Hex(0xf9a825)},
        {"medals205", Metal::Diamond(), Color::Hex(0xf9a825), Color::Hex(0xfff176)},
    }};
    return medals;
}

// Indexed by the trophy's digit less one: the first three belong to the cups, the other three to
// the columns.
constexpr std::array<std::string_view, 6> kTrophyLabels = {"100", "500", "1000",
                                                           "25",  "100", "500"};

Metal SeriesMetal(int step) {
    switch (step) {
        case 0:
            return Metal::Bronze();
        case 1:
            return Metal::Silver();
        default:
            return Metal::Gold();
    }
}

}  // namespace

// Measures are taken from the base point, with negative y upwards, and multiplied by the scale.
// The foot ends 18 units above the base, so a base at y 166 and scale 1 puts it at 148, just over
// the plinth.
void AchievementPainter::Cup(Canvas& c, Vec base, float scale, const Metal& metal) {
    const auto at = [&](float x, float y) { return base + Vec{x, y} * scale; };
    const Paint shine = Paint::Linear(at(-50, 0), metal.light, at(50, 0), metal.dark);
    // Handles, then the bowl, the stem and the foot.
    c.StrokeCircle(at(-44, -96), 20 * scale, 9 * scale, metal.dark);
    c.StrokeCircle(at(44, -96), 20 * scale, 9 * scale, metal.dark);
    Path bowl;
    bowl.MoveTo(at(-50, -126)).LineTo(at(50, -126));
    bowl.CubicTo(at(50, -80), at(30, -58), at(0, -56));
    bowl.CubicTo(at(-30, -58), at(-50, -80), at(-50, -126));
    // Painted after the handles, so that it hides their inner halves and they seem to grow out of
    // its sides.
    c.FillPath(bowl, shine);
    c.FillEllipse(at(0, -126), 50 * scale, 8 * scale, metal.dark);
    c.FillEllipse(at(0, -125), 44 * scale, 5 * scale, metal.mid.Darker(0.3f));
    c.FillRoundRect(Rect{at(-8, -58).x, at(-8, -58).y, 16 * scale, 28 * scale}, 3 * scale, shine);
    c.FillRoundRect(Rect{at(-30, -32).x, at(-30, -32).y, 60 * scale, 14 * scale}, 5 * scale, shine);
    c.FillPath(Star(at(0, -96), 16 * scale, 7 * scale), metal.light);
}

std::optional<Canvas> AchievementPainter::Named(std::string_view name) {
    for (const MedalSpec& m : Medals()) {
        if (m.name == name) {
            Canvas c(static_cast<int>(S), static_cast<int>(S));
            // The position is found from the entry's address, so the loop must go over references;
            // a copy would have an address outside the table.
            const int stars = static_cast<int>(&m - Medals().data()) + 1;
            Medal(c, m.metal, m.ribbonA, m.ribbonB, stars);
            return c;
        }
    }
    // The length is tested first, which makes reading the ninth character valid. "tropheu05" gives
    // 4: a silver column with the label "100".
    if (name.size() == 9 && name.starts_with("tropheu0") && name[8] >= '1' && name[8] <= '6') {
        const int n = name[8] - '1';
        Canvas c(static_cast<int>(S), static_cast<int>(S));
        const Metal metal = SeriesMetal(n % 3);
        if (n < 3) {
            Cup(c, {96, 166}, 1.0f, metal);
        } else {
            Column(c, metal);
        }
        Plinth(c, metal, kTrophyLabels[static_cast<std::size_t>(n)]);
        return c;
    }
    return std::nullopt;
}

// The list is built on the first call and kept, so the reference stays good; the trophies come
// before the medals.
const std::vector<std::string>& AchievementPainter::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int n = 1; n <= 6; ++n) {
            out.push_back("tropheu0" + std::to_string(n));
        }
        for (const MedalSpec& m : Medals()) {
            out.emplace_back(m.name);
        }
        return out;
    }();
    return names;
}

}  // namespace truco::art
