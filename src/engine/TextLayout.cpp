/*
 * Turns a text command into positioned lines. Lay asks Break for the lines at one font size,
 * repeats with smaller sizes while best fit is on and the block is too large, then aligns the
 * final lines in the rectangle. Widths come from the caller's measure function, so the result
 * depends on the font only through it.
 */
#include "engine/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Fonts have no picture for a tab; texts that line up columns with tabs get blanks instead.
constexpr std::string_view TAB_AS_BLANKS = "    ";

std::string ExpandTabs(std::string_view text) {
    std::string expanded;
    expanded.reserve(text.size());
    for (const char c : text) {
        if (c == '\t')
            expanded += TAB_AS_BLANKS;
        else
            expanded += c;
    }
    return expanded;
}

}  // namespace

// Splits at newlines first, then, if wrapping, fills each line greedily word by word.
std::vector<std::string> TextLayout::Break(std::string_view original, float width, float px,
                                           bool bold, bool wrap, const Measure& measure) {
    const std::string expanded = ExpandTabs(original);
    const std::string_view text = expanded;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The comparison includes the end, so empty text gives one empty line and "a\n" gives two, the
    // second empty.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!wrap) {
            lines.emplace_back(paragraph);
        } else {
            std::string line;
            std::size_t i = 0;
            while (i <= paragraph.size()) {
                std::size_t blank = paragraph.find(' ', i);
                std::string_view word = paragraph.substr(
                    i, blank == std::string_view::npos ? std::string_view::npos : blank - i);
                std::string candidate =
                    line.empty() ? std::string(word) : line + " " + std::string(word);
                // The test for an empty line lets a single word wider than the rectangle stand on
                // its own line; words are not split.
                if (!line.empty() && measure(candidate, px, bold) > width) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = candidate;
                }
                if (blank == std::string_view::npos) {
                    break;
                }
                i = blank + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

TextLayout::Result TextLayout::Lay(const DrawCommand& cmd, const Measure& measure,
                                   float lineHeightFactor) {
    Result result;
    float px = std::max(1.0f, cmd.fontPx);
    std::vector<std::string> lines;
    while (true) {
        lines = Break(cmd.text, cmd.rect.w, px, cmd.bold, cmd.wrap, measure);
        // At the smallest size the lines are accepted even if they overflow. A minimum above the
        // asked size ends the loop at once and does not enlarge the text.
        if (!cmd.bestFit || px <= std::max(1.0f, cmd.minFontPx)) {
            break;
        }
        float widest = 0;
        for (const auto& l : lines) {
            widest = std::max(widest, measure(l, px, cmd.bold));
        }
        float height = static_cast<float>(lines.size()) * px * lineHeightFactor;
        if (widest <= cmd.rect.w && height <= cmd.rect.h) {
            break;
        }
        // Shrinks by 5 percent but at least one pixel, so the loop ends: 40 becomes 38, then 36.1,
        // while 15 becomes 14. The outer max stops it exactly at the minimum.
        px = std::max(std::max(1.0f, cmd.minFontPx), px - std::max(1.0f, px * 0.05f));
    }
    result.px = px;
    result.lineHeight = px * lineHeightFactor;
    float total = result.lineHeight * static_cast<float>(lines.size());
    float top = cmd.rect.y;
    if (cmd.vAlign == VAlign::Middle) {
        // A block taller than the rectangle makes this negative and sticks out equally above and
        // below.
        top += (cmd.rect.h - total) / 2;
    } else if (cmd.vAlign == VAlign::Bottom) {
        top += cmd.rect.h - total;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line line;
        line.text = lines[i];
        line.width = measure(line.text, px, cmd.bold);
        // Each line is rounded from the exact top, so errors do not add up. Two 20 px lines at
        // factor 1.17 in a rectangle at y 100, 100 high and centred, start at 126.6 and land on
        // 127 and 150.
        line.y = std::round(top + result.lineHeight * static_cast<float>(i));
        line.x = cmd.rect.x;
        if (cmd.hAlign == HAlign::Center) {
            line.x += (cmd.rect.w - line.width) / 2;
        } else if (cmd.hAlign == HAlign::Right) {
            line.x += cmd.rect.w - line.width;
        }
        line.x = std::round(line.x);
        result.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace engine
