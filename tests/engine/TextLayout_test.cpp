/*
 * Checks how the text layout treats tabs and line feeds, using a made-up measure of 10 pixels a
 * character so that the results do not depend on a font.
 */
#include "engine/TextLayout.h"

#include <gtest/gtest.h>

namespace {

// Every character is 10 pixels wide.
float FixedWidth(std::string_view text, float, bool) {
    return 10.0f * static_cast<float>(text.size());
}

engine::DrawCommand TextCommand(std::string text, bool wrap) {
    engine::DrawCommand cmd;
    cmd.kind = engine::DrawCommand::Kind::Text;
    cmd.rect = {0, 0, 400, 100};
    cmd.text = std::move(text);
    cmd.fontPx = 20;
    cmd.wrap = wrap;
    return cmd;
}

// Fonts draw a box for a tab: the status line's columns must come out as blanks.
TEST(TextLayoutTest, TabsAreLaidAsBlanks) {
    for (const bool wrap : {false, true}) {
        const auto result =
            engine::TextLayout::Lay(TextCommand("Elapsed: 00:07\t\tStatus", wrap), FixedWidth);
        ASSERT_EQ(result.lines.size(), 1U) << (wrap ? "wrapped" : "one line");
        // Each tab gives four blanks wherever it stands, not a jump to a tab stop. Here 14
        // characters, 8 blanks and 6 characters make 28, or 280 of the 400 pixels, so wrapping has
        // nothing to break.
        EXPECT_EQ(result.lines[0].text, "Elapsed: 00:07        Status");
        EXPECT_EQ(result.lines[0].text.find('\t'), std::string::npos);
    }
}

TEST(TextLayoutTest, LineFeedsStillBreakLines) {
    const auto result = engine::TextLayout::Lay(TextCommand("one\ttwo\nthree", false), FixedWidth);
    ASSERT_EQ(result.lines.size(), 2U);
    EXPECT_EQ(result.lines[0].text, "one    two");
    EXPECT_EQ(result.lines[1].text, "three");
}

}  // namespace
