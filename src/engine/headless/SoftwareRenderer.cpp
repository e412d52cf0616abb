/*
 * Paints a draw list into an RGBA picture on the CPU. Render fills the background and then takes
 * the commands in order, so later ones cover earlier ones. Rectangles and sprites are cut to a
 * span of whole pixels inside the picture and mixed in pixel by pixel, while text is laid out
 * first and its lines are handed to the font with a clip area.
 */
#include "engine/headless/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/TextLayout.h"

namespace engine {

namespace {

float Within(float v, float top) {
    return v > 0 ? (v < top ? v : top) : 0;  // NaN becomes 0
}

// Mixes a colour of 0..255 over the pixel with alpha 0..1. The added 0.5 rounds to nearest, since
// the cast cuts off: 255 at alpha 0.5 over 0 gives 128.
void Blend(std::uint8_t* p, float r, float g, float b, float a) {
    // Written as a negation so that a NaN alpha also draws nothing.
    if (!(a > 0)) {
        return;
    }
    a = Within(a, 1);
    r = Within(r, 255);
    g = Within(g, 255);
    b = Within(b, 255);
    p[0] = static_cast<std::uint8_t>(r * a + p[0] * (1 - a) + 0.5f);
    p[1] = static_cast<std::uint8_t>(g * a + p[1] * (1 - a) + 0.5f);
    p[2] = static_cast<std::uint8_t>(b * a + p[2] * (1 - a) + 0.5f);
    p[3] = static_cast<std::uint8_t>(std::min(255.0f, a * 255 + p[3] * (1 - a) + 0.5f));
}

void Add(std::uint8_t* p, float r, float g, float b, float a) {
    if (!(a > 0)) {
        return;
    }
    a = Within(a, 1);
    p[0] = static_cast<std::uint8_t>(std::min(255.0f, Within(r, 255) * a + p[0] + 0.5f));
    p[1] = static_cast<std::uint8_t>(std::min(255.0f, Within(g, 255) * a + p[1] + 0.5f));
    p[2] = static_cast<std::uint8_t>(std::min(255.0f, Within(b, 255) * a + p[2] + 0.5f));
}

// Bilinear sample of a picture at a point in texels, edges clamped; colours weighted by alpha
// so that transparent texels do not darken the border.
void Sample(const Image& src, float fx, float fy, float out[4]) {
    // Whole numbers are texel centres here. floor, unlike a plain cast, also rounds negatives
    // down: -0.5 gives x0 = -1 and ax = 0.5, and both columns then clamp to 0.
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    float ax = fx - static_cast<float>(x0);
    float ay = fy - static_cast<float>(y0);
    float sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        // The two bits of k pick one of the four neighbours: k = 2 is the left texel of the lower
        // row.
        int dx = k & 1;
        int dy = k >> 1;
        int sx = std::clamp(x0 + dx, 0, src.width - 1);
        int sy = std::clamp(y0 + dy, 0, src.height - 1);
        float w = (dx != 0 ? ax : 1 - ax) * (dy != 0 ? ay : 1 - ay);
        const std::uint8_t* p = src.Pixel(sx, sy);
        float a = w * p[3];
        sum[0] += p[0] * a;
        sum[1] += p[1] * a;
        sum[2] += p[2] * a;
        sum[3] += a;
    }
    // Dividing by the summed alpha undoes the weighting. Halfway between opaque red and a clear
    // black texel, red stays 255 and only alpha falls to 127.5.
    for (int c = 0; c < 3; ++c) {
        out[c] = sum[3] > 0 ? sum[c] / sum[3] : 0;
    }
    out[3] = sum[3];
}

// The end edges x1 and y1 are not drawn, so a span whose end is not past its start is empty.
struct PixelSpan {
    int x0, y0, x1, y1;
};

// The nearest pixel edge to v, kept inside 0..limit (any float, however large, or NaN).
int Edge(float v, int limit) {
    return static_cast<int>(Within(std::floor(v + 0.5f), static_cast<float>(limit)));
}

// Rounds both edges rather than the size, so rectangles that share an edge neither overlap nor
// leave a gap. From x = 10.4 with width 5.2 the edges are 10 and 16.
PixelSpan Clip(RectF r, const Image& target, const DrawCommand& cmd) {
    if (cmd.clipped) {
        r = r.Intersect(cmd.clip);
    }
    return {Edge(r.x, target.width), Edge(r.y, target.height), Edge(r.x + r.w, target.width),
            Edge(r.y + r.h, target.height)};
}

}  // namespace

Image SoftwareRenderer::Render(const std::vector<DrawCommand>& commands, int width, int height,
                               Color background) const {
    Image frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = frame.Pixel(x, y);
            p[0] = Color::ToByte(background.r);
            p[1] = Color::ToByte(background.g);
            p[2] = Color::ToByte(background.b);
            p[3] = Color::ToByte(background.a);
        }
    }
    for (const auto& cmd : commands) {
        switch (cmd.kind) {
            case DrawCommand::Kind::Rect:
                FillRect(frame, cmd);
                break;
            case DrawCommand::Kind::Sprite:
                DrawSprite(frame, cmd);
                break;
            case DrawCommand::Kind::Text:
                DrawText(frame, cmd);
                break;
        }
    }
    return frame;
}

void SoftwareRenderer::FillRect(Image& target, const DrawCommand& cmd) {
    PixelSpan s = Clip(cmd.rect, target, cmd);
    const Color& c = cmd.color;
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            (cmd.additive ? Add : Blend)(target.Pixel(x, y), c.r * 255, c.g * 255, c.b * 255, c.a);
        }
    }
}

void SoftwareRenderer::DrawSprite(Image& target, const DrawCommand& cmd) {
    const Image& src = *cmd.sprite;
    const RectF& r = cmd.rect;
    float cx = r.x + r.w / 2;
    float cy = r.y + r.h / 2;
    float angle = cmd.rotation * std::numbers::pi_v<float> / 180.0f;
    float cosA = std::cos(angle);
    float sinA = std::sin(angle);
    // The turned rectangle's bounds.
    float halfW = (std::abs(r.w * cosA) + std::abs(r.h * sinA)) / 2;
    float halfH = (std::abs(r.w * sinA) + std::abs(r.h * cosA)) / 2;
    // A 100 by 20 sprite turned by 90 degrees has halfW 10 and halfH 50. The span covers these
    // bounds, and the test on u and v below drops the pixels in their corners.
    PixelSpan s = Clip(RectF{cx - halfW, cy - halfH, halfW * 2, halfH * 2}, target, cmd);
    const Color& tint = cmd.color;
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            // Back from the screen pixel to a point of the unturned rectangle (turning the
            // other way, in y-up terms).
            float dx = static_cast<float>(x) + 0.5f - cx;
            // Screen y grows downwards, so it is negated here and again in uy. At 90 degrees a
            // pixel 10 above the centre gives ux = 10 and uy = 0: the sprite's right side points
            // up.
            float dy = -(static_cast<float>(y) + 0.5f - cy);
            float ux = dx * cosA + dy * sinA;
            float uy = -(-dx * sinA + dy * cosA);
            float u = (ux + r.w / 2) / r.w;
            float v = (uy + r.h / 2) / r.h;
            // Also skips the NaN or infinity that a rectangle without width or height yields.
            if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) {
                continue;
            }
            if (cmd.flipX) {
                u = 1 - u;
            }
            if (cmd.flipY) {
                v = 1 - v;
            }
            float su = cmd.uv.x + u * cmd.uv.w;
            float sv = cmd.uv.y + v * cmd.uv.h;
            float texel[4];
            // Shifts from texel edges to the centres that Sample counts from: the middle of a
            // picture 4 wide is 2 - 0.5 = 1.5, halfway between texels 1 and 2.
            Sample(src, su * static_cast<float>(src.width) - 0.5f,
                   sv * static_cast<float>(src.height) - 0.5f, texel);
            (cmd.additive ? Add : Blend)(target.Pixel(x, y), texel[0] * tint.r, texel[1] * tint.g,
                                         texel[2] * tint.b, texel[3] / 255.0f * tint.a);
        }
    }
}

void SoftwareRenderer::DrawText(Image& target, const DrawCommand& cmd) const {
    // Lines are laid out with the same font that draws them, so the measured widths match the
    // picture.
    auto measure = [this](std::string_view text, float px, bool bold) {
        return font_.Measure(text, px, bold);
    };
    TextLayout::Result laid = TextLayout::Lay(cmd, measure);
    RectF area{0, 0, static_cast<float>(target.width), static_cast<float>(target.height)};
    // A text inside a scroll view shows only what lies inside the view, as in the window.
    if (cmd.clipped) {
        area = area.Intersect(cmd.clip);
    }
    for (const auto& line : laid.lines) {
        font_.Draw(target, line.text, line.x, line.y, laid.px, cmd.bold, cmd.color, area);
    }
}

}  // namespace engine
