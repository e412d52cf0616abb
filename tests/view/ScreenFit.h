#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawCommand.h"
#include "engine/Engine.h"
#include "engine/TextLayout.h"
#include "engine/headless/FreeTypeFont.h"

namespace fit {

// Looks at one frame as the player sees it, with the font measures the engine draws with, and
// says in one line each what does not fit: a text that runs out of its box or off the screen,
// two texts on top of each other, a text covered by a picture drawn over it, and the objects
// that a screen keeps apart lying on each other. What an opaque picture hides is not seen, and a
// dimming veil over the whole screen covers nothing.
//
// Names are patterns ('*' any run, '?' one character) matched against an object and every
// object above it, so a pattern names a whole subtree.
class ScreenFit {
  public:
    struct Pair {
        std::string a;
        std::string b;
    };
    struct Rules {
        // Overlaps that are meant: a badge on a card, a caption on its own plate.
        std::vector<Pair> allowed;
        // Objects that must not lie on each other, whatever they are (cards and the status
        // line, a balloon and the trick marks).
        std::vector<Pair> apart;
    };

    explicit ScreenFit(engine::FreeTypeFont& font) : font_(font) {}

    // Every fault of the frame the engine shows now, each line "where | what".
    std::vector<std::string> Check(engine::Engine& engine, const Rules& rules,
                                   const std::string& where);

    // A panel the table behind must not show through: its own picture is opaque.
    static bool Opaque(const engine::GameObject& panel);

  private:
    struct Item {
        const engine::DrawCommand* command;
        engine::RectF box;  // the ink of a text, the rectangle of a picture (pixels, y down)
        engine::TextLayout::Result laid;   // a text's lines as the backends place them
        std::vector<engine::RectF> lines;  // and their ink
        bool hidden = false;
        bool veil = false;
        int layer = 0;  // the veils drawn before it: what lies under a veil is out of play
    };
    std::vector<Item> Items(const std::vector<engine::DrawCommand>& commands, int width,
                            int height);
    engine::TextLayout::Result Lay(const engine::DrawCommand& text);
    static std::vector<engine::RectF> Ink(const engine::DrawCommand& text,
                                          const engine::TextLayout::Result& laid);
    static std::string Overflow(const Item& text, int width, int height);

    engine::FreeTypeFont& font_;
};

bool Matches(std::string_view pattern, std::string_view name);
// The object or one above it carries a name of the pattern.
bool Under(const engine::GameObject* object, std::string_view pattern);

}  // namespace fit
