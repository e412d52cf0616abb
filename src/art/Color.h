/*
 * A small colour value with blending helpers, and the fixed colours shared by the drawing code.
 * Nearly everything is constexpr, so those colours are built at compile time.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace truco::art {

// A straight (not premultiplied) colour, every channel from 0 to 1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    // Takes 0xRRGGBB, so 0xf2c230 has red 242 / 255, about 0.95.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1) {
        return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                static_cast<float>(rgb & 0xff) / 255.0f, alpha};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Blends alpha as well, and t is not clamped: 0 gives this colour, 1 the other.
    constexpr Color Mix(Color o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    // The target takes this colour's own alpha, so lightening or darkening leaves the opacity
    // alone.
    constexpr Color Lighter(float t) const { return Mix({1, 1, 1, a}, t); }
    constexpr Color Darker(float t) const { return Mix({0, 0, 0, a}, t); }
    // Hue in turns (0..1), saturation and value 0..1.
    static Color Hsv(float hue, float saturation, float value, float alpha = 1);
};

namespace colors {
inline constexpr Color White = Color::Hex(0xffffff);
inline constexpr Color Black = Color::Hex(0x000000);
inline constexpr Color Transparent = {0, 0, 0, 0};
inline constexpr Color SuitRed = Color::Hex(0xd0161e);
inline constexpr Color SuitBlack = Color::Hex(0x16161a);
inline constexpr Color Gold = Color::Hex(0xf2c230);
inline constexpr Color Silver = Color::Hex(0xc9ced6);
inline constexpr Color Bronze = Color::Hex(0xc07a3a);
}  // namespace colors

}  // namespace truco::art
