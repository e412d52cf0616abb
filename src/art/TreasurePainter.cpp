/*
 * Draws coins, gems and currency packs from flat shapes laid over one another, so the order of the
 * fill calls is what gives depth. Named tries the three single pictures first and then searches
 * the Packs table; Pack chooses a chest, a row of gems, one coin or stacked coins from the row's
 * count. Names reads the same table, so a new row reaches both, but the three single names are
 * written out in each and must be kept in step.
 */
#include "art/TreasurePainter.h"

#include <array>
#include <cmath>
#include <numbers>

#include "art/Glyphs.h"

namespace truco::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The canvas side as a float. Chest, Label and Pile also use fixed pixel positions laid out for
// 128, so a different kSize would not rescale them.
constexpr float S = TreasurePainter::kSize;

// Walks twice as many corners as there are tips, outer radius on even steps and inner on odd ones.
// Subtracting a quarter turn points the first tip straight up, since y grows downwards; five tips
// put the corners 36 degrees apart.
Path Star(Vec c, float outer, float inner, int points = 5) {
    Path star;
    for (int k = 0; k < points * 2; ++k) {
        const float a = static_cast<float>(k) * kPi / static_cast<float>(points) - kPi / 2;
        const float r = k % 2 ? inner : outer;
        star.LineTo({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return star;
}

// A coin seen from above at a slant: a stack of them reads as money at any size.
void FlatCoin(Canvas& c, Vec centre, float radius, const Metal& metal) {
    // Height of the ellipses as a share of their width. The dark one goes down first and a little
    // lower, so its bottom edge stays visible as the rim.
    const float squash = 0.42f;
    c.FillEllipse(centre + Vec{0, radius * 0.16f}, radius, radius * squash, metal.dark);
    c.FillEllipse(centre, radius, radius * squash, metal.mid);
    c.FillEllipse(centre, radius * 0.74f, radius * squash * 0.7f, metal.light.Mix(metal.mid, 0.5f));
}

void Pile(Canvas& c, int coins, const Metal& metal) {
    // Stacks side by side, the middle one tallest.
    const int stacks = coins <= 3 ? 1 : (coins <= 8 ? 2 : 3);
    const float radius = stacks == 1 ? 36.0f : (stacks == 2 ? 28.0f : 24.0f);
    // Rounds up, and the stacks beside the tallest then get one coin less: 12 coins give perStack
    // 4 and stacks of 3, 4 and 3.
    const int perStack = (coins + stacks - 1) / stacks;
    for (int s = 0; s < stacks; ++s) {
        // Centres the row on the canvas: three stacks of radius 24 sit at offsets -40.8, 0 and
        // 40.8.
        const float x =
            S / 2 + (static_cast<float>(s) - static_cast<float>(stacks - 1) / 2) * radius * 1.7f;
        // With two stacks the integer division makes the right-hand one the tallest. The floor of
        // 1 keeps a side stack from vanishing.
        const int height = s == stacks / 2 ? perStack : std::max(1, perStack - 1);
        // Goes from the bottom up, so a coin covers the one beneath it and leaves that one's rim
        // showing.
        for (int k = 0; k < height; ++k) {
            FlatCoin(c, {x, 100 - static_cast<float>(k) * radius * 0.28f}, radius, metal);
        }
    }
}

void Label(Canvas& c, std::string_view text) {
    Glyphs::DrawFitted(c, text, Rect{40, 98, 84, 26}, colors::White, Typeface::SansBold, 3,
                       Color::Hex(0x2a1a05));
}

void Chest(Canvas& c, const Metal& metal, bool gems) {
    const Color wood = Color::Hex(0x8a5a2b);
    c.FillRoundRect({18, 62, 92, 52}, 6,
                    Paint::Vertical(62, wood.Lighter(0.1f), 114, wood.Darker(0.3f)));
    // Treasure brimming over the rim.
    for (int i = 0; i < 7; ++i) {
        // Seven pieces 12 pixels apart, from x = 28 to x = 100, raised by 0, 6 and 12 pixels in
        // turn so the heap looks uneven.
        const Vec p{28 + static_cast<float>(i) * 12, 58 - static_cast<float>(i % 3) * 6};
        if (gems) {
            TreasurePainter::Gem(c, p, 22, metal);
        } else {
            TreasurePainter::Coin(c, p, 11, metal);
        }
    }
    // Painted after the treasure to hide its lower edge, so the pieces seem to sit inside the box.
    c.FillRoundRect({18, 62, 92, 10}, 3, wood.Darker(0.4f));
    c.StrokeRoundRect({18, 62, 92, 52}, 6, 3, Color::Hex(0xd9a441));
    c.FillRoundRect({56, 74, 16, 18}, 3, Color::Hex(0xd9a441));
}

// One row of the pack table. The count also selects the layout: from 100 up Pack draws a chest,
// which holds seven pieces however large the count is.
struct PackSpec {
    std::string_view name;
    int count;  // coins or gems drawn
    bool gems;
    Metal metal;
    std::string_view label;
};

// Built on the first call and kept. Named takes the first row that matches, so names must be
// unique, and the views stay valid because they point at string literals.
const std::array<PackSpec, 14>& Packs() {
    static const std::array<PackSpec, 14> packs = {{
        {"GoldCoins25", 3, false, Metal::Gold(), "25"},
        {"GoldCoins50", 6, false, Metal::Gold(), "50"},
        {"CoinsToGems1", 1, true, Metal::Ruby(), ""},
        {"CoinsToGems2", 4, true, Metal::Ruby(), "10"},
        {"CoinsToGems3", 100, true, Metal::Ruby(), "100"},
        {"Gems02", 2, true, Metal::Ruby(), ""},
        {"BlueCoins2", 2, false, Metal::BlueCoin(), "2"},
        {"BlueCoins5", 5, false, Metal::BlueCoin(), "5"},
        {"GemsToCoins1Gold", 4, false, Metal::Gold(), "100"},
        {"GemsToCoins2Gold", 12, false, Metal::Gold(), "1000"},
        {"GemsToCoins3Gold", 100, false, Metal::Gold(), "10000"},
        {"GemsToCoins1Blue", 1, false, Metal::BlueCoin(), ""},
        {"GemsToCoins2Blue", 9, false, Metal::BlueCoin(), "10"},
        {"GemsToCoins3Blue", 100, false, Metal::BlueCoin(), "100"},
    }};
    return packs;
}

Canvas Pack(const PackSpec& p) {
    Canvas c(static_cast<int>(S), static_cast<int>(S));
    if (p.count >= 100) {
        Chest(c, p.metal, p.gems);
    } else if (p.gems) {
        const int n = p.count;
        for (int i = 0; i < n; ++i) {
            // Runs from -0.5 to 0.5 along the row; one gem is handled apart because n - 1 would be
            // a zero divisor. Four gems land at about x = 29, 52, 76 and 99.
            const float spread =
                n == 1 ? 0.0f : (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f);
            const float size = n == 1 ? 80.0f : (n == 2 ? 60.0f : 46.0f);
            // From three gems on, the odd ones sit 18 pixels lower, which helps tell the
            // overlapping gems apart.
            const float y = n <= 2 ? 62.0f : (i % 2 ? 76.0f : 58.0f);
            TreasurePainter::Gem(c, {S / 2 + spread * (n <= 2 ? 44.0f : 70.0f), y}, size, p.metal);
        }
    } else if (p.count == 1) {
        TreasurePainter::Coin(c, {S / 2, S / 2 - 6}, 44, p.metal);
    } else {
        Pile(c, p.count, p.metal);
    }
    // Written last so that the text lies over the picture.
    if (!p.label.empty()) {
        Label(c, p.label);
    }
    return c;
}

}  // namespace

void TreasurePainter::Coin(Canvas& c, Vec centre, float radius, const Metal& metal) {
    // Shows below the face as the coin's thick edge.
    c.FillCircle(centre + Vec{0, radius * 0.08f}, radius, metal.dark);
    c.FillCircle(centre, radius,
                 Paint::Linear(centre - Vec{radius, radius}, metal.light,
                               centre + Vec{radius, radius}, metal.mid));
    // The floor keeps the ring visible on small coins: the chest's radius of 11 would give a line
    // of just 0.77 pixels.
    c.StrokeCircle(centre, radius * 0.78f, std::max(1.5f, radius * 0.07f),
                   metal.dark.WithAlpha(0.7f));
    c.FillPath(Star(centre, radius * 0.5f, radius * 0.22f), metal.dark.Mix(metal.mid, 0.3f));
    // A smaller light star, shifted up and left over the darker one, leaves a dark edge at the
    // lower right that reads as relief.
    c.FillPath(Star(centre - Vec{radius * 0.03f, radius * 0.04f}, radius * 0.46f, radius * 0.2f),
               metal.light);
}

// The size is the gem's width, and centre is not the middle of its height: size 100 reaches 32
// above centre and 42 below it.
void TreasurePainter::Gem(Canvas& c, Vec centre, float size, const Metal& metal) {
    const float w = size * 0.5f;
    const float top = centre.y - size * 0.32f;
    const float girdle = centre.y - size * 0.08f;
    const float bottom = centre.y + size * 0.42f;
    // Crown facets, then the pavilion down to the point.
    c.FillPolygon(std::array<Vec, 4>{Vec{centre.x - w * 0.55f, top}, Vec{centre.x + w * 0.55f, top},
                                     Vec{centre.x + w, girdle}, Vec{centre.x - w, girdle}},
                  metal.light.Mix(metal.mid, 0.35f));
    c.FillPolygon(std::array<Vec, 3>{Vec{centre.x - w, girdle}, Vec{centre.x + w, girdle},
                                     Vec{centre.x, bottom}},
                  metal.mid);
    // Repaints the right half of the lower part in shadow, so it must follow the full triangle
    // above.
    c.FillPolygon(
        std::array<Vec, 3>{Vec{centre.x, girdle}, Vec{centre.x + w, girdle}, Vec{centre.x, bottom}},
        metal.dark);
    c.FillPolygon(std::array<Vec, 3>{Vec{centre.x - w * 0.55f, top}, Vec{centre.x, top},
                                     Vec{centre.x - w * 0.35f, girdle}},
                  metal.light);
    c.StrokeLine({centre.x - w * 0.5f, girdle}, {centre.x, bottom}, 1.2f,
                 metal.light.WithAlpha(0.5f));
}

std::optional<Canvas> TreasurePainter::Named(std::string_view name) {
    if (name == "coin") {
        Canvas c(static_cast<int>(S), static_cast<int>(S));
        // Raised 3 pixels to balance the dark edge underneath, which leaves about 7 pixels free
        // above and 8.7 below.
        Coin(c, {S / 2, S / 2 - 3}, 54, Metal::Gold());
        return c;
    }
    if (name == "ruby") {
        Canvas c(static_cast<int>(S), static_cast<int>(S));
        Gem(c, {S / 2, S / 2 + 4}, 110, Metal::Ruby());
        return c;
    }
    if (name == "bluecoin") {
        Canvas c(static_cast<int>(S), static_cast<int>(S));
        Coin(c, {S / 2, S / 2 - 3}, 54, Metal::BlueCoin());
        return c;
    }
    for (const PackSpec& p : Packs()) {
        if (p.name == name) {
            return Pack(p);
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& TreasurePainter::Names() {
    // The lambda runs once, on the first call, so the returned reference stays valid afterwards.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = {"coin", "ruby", "bluecoin"};
        for (const PackSpec& p : Packs()) {
            out.emplace_back(p.name);
        }
        return out;
    }();
    return names;
}

}  // namespace truco::art
