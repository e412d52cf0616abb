#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/Color.h"
#include "art/Typeface.h"

namespace truco::art {

// How one deck design of the store looks: its paper, frame, corner letters and the colours
// of its courts. The pattern of the back depends on the design, its colour on the deck's
// colour name.
struct DeckStyle {
    enum class Frame { Plain, DoubleLine, CornerTabs, Ornate, GoldBand };
    enum class BackPattern { Lattice, Stripes, Dots, Medallion, Sunburst };

    std::string name;
    Color paperTop;
    Color paperBottom;
    Color border;
    Color red;
    Color black;
    Color accent;
    Frame frame;
    BackPattern back;
    Typeface index;
    std::vector<std::string> colors;  // the back colours the store sells of this design

    // Cards0 to Cards4; nullopt for a name the game does not have.
    static std::optional<DeckStyle> Named(std::string_view name);
    static const std::vector<std::string>& Names();
    // The base colour of a back: the plain colour names, and Art0 to Art23.
    static std::optional<Color> BackColor(std::string_view colorName);
};

}  // namespace truco::art
