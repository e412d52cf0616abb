/*
 * Holds the table of deck designs and answers lookups by design name and by back colour name. The
 * table and the name list are each built on first use and then shared, and Named hands out copies.
 * A colour name listed by a style is resolved to an actual colour only through BackColor, so the
 * two have to agree.
 */
#include "art/DeckStyle.h"

#include <charconv>

namespace truco::art {
namespace {

// The 24 here must match the limit in BackColor, or listed names would find no colour.
std::vector<std::string> ArtColours() {
    std::vector<std::string> names = {"Black", "Blue", "Golden"};
    for (int n = 0; n < 24; ++n) {
        names.push_back("Art" + std::to_string(n));
    }
    return names;
}

const std::vector<DeckStyle>& AllStyles() {
    using F = DeckStyle::Frame;
    using B = DeckStyle::BackPattern;
    // Entries are filled by position, so they must follow the order of DeckStyle's fields. Names
    // returns them in this order.
    static const std::vector<DeckStyle> styles = {
        {"Cards0",
         Color::Hex(0xffffff),
         Color::Hex(0xf1f1ee),
         Color::Hex(0x9a9a9a),
         Color::Hex(0xd0161e),
         Color::Hex(0x16161a),
         Color::Hex(0x2a4d9b),
         F::Plain,
         B::Lattice,
         Typeface::SansBold,
         {"Black"}},
        {"Cards1",
         Color::Hex(0xfbfaf5),
         Color::Hex(0xece8dc),
         Color::Hex(0x46607e),
         Color::Hex(0xc8102e),
         Color::Hex(0x1c2430),
         Color::Hex(0x46607e),
         F::DoubleLine,
         B::Stripes,
         Typeface::SerifBold,
         {"Grey", "Blue", "Red"}},
        {"Cards2",
         Color::Hex(0xf4f8fc),
         Color::Hex(0xdde7f1),
         Color::Hex(0x334455),
         Color::Hex(0xe0182d),
         Color::Hex(0x101820),
         Color::Hex(0x7b3fb5),
         F::CornerTabs,
         B::Dots,
         Typeface::SansCondensedBold,
         {"Black", "Purple", "Orange"}},
        {"Cards3",
         Color::Hex(0xfbf1d6),
         Color::Hex(0xeed9a8),
         Color::Hex(0x7a4b21),
         Color::Hex(0xa8141c),
         Color::Hex(0x2b1a0e),
         Color::Hex(0x8a5a2b),
         F::Ornate,
         B::Medallion,
         Typeface::SerifBold,
         {"Black", "Blue", "Red"}},
        {"Cards4", Color::Hex(0xffffff), Color::Hex(0xf5f2ea), Color::Hex(0x1a1a1a),
         Color::Hex(0xc4121b), Color::Hex(0x111111), Color::Hex(0xc9a227), F::GoldBand, B::Sunburst,
         Typeface::SansBold, ArtColours()},
    };
    return styles;
}

}  // namespace

// The match is exact, including case; an unknown name gives nullopt.
std::optional<DeckStyle> DeckStyle::Named(std::string_view name) {
    for (const DeckStyle& s : AllStyles()) {
        if (s.name == name) {
            return s;
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& DeckStyle::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const DeckStyle& s : AllStyles()) {
            out.push_back(s.name);
        }
        return out;
    }();
    return names;
}

std::optional<Color> DeckStyle::BackColor(std::string_view colorName) {
    struct Named {
        std::string_view name;
        std::uint32_t rgb;
    };
    // Covers every plain colour named in the styles above. A new one must be added here too, or
    // BackColor returns nullopt and the back is painted grey.
    static constexpr Named kPlain[] = {
        {"Black", 0x24242b},  {"Grey", 0x7f8893},   {"Blue", 0x1c4fa0},   {"Red", 0xb51f2b},
        {"Purple", 0x6b2d91}, {"Orange", 0xe2761a}, {"Golden", 0xc99a1c},
    };
    for (const Named& n : kPlain) {
        if (n.name == colorName) {
            return Color::Hex(n.rgb);
        }
    }
    if (colorName.starts_with("Art")) {
        const std::string_view digits = colorName.substr(3);
        int n = -1;
        const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The whole rest must be a number from 0 to 23 without leading zeros, so each back has one
        // spelling: "Art7" passes, while "Art07", "Art7x" and "Art24" do not. Hues beyond one turn
        // are wrapped by Hsv, so 3 * 0.381966 = 1.146 acts as 0.146.
        if (err == std::errc() && end == digits.data() + digits.size() && n >= 0 && n < 24 &&
            (digits.size() == 1 || digits[0] != '0')) {
            // Golden-angle steps keep neighbouring numbers far apart on the colour wheel.
            return Color::Hsv(static_cast<float>(n) * 0.381966f, 0.62f, 0.78f);
        }
    }
    return std::nullopt;
}

}  // namespace truco::art
