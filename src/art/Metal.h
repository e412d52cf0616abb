/*
 * Supplies ready-made colour triples, so that a drawing routine such as TreasurePainter::Coin
 * takes the material as one argument and the same shapes serve for gold, ruby or blue. The makers
 * fill the fields by position in the order light, mid, dark, so reordering the fields would
 * silently recolour them.
 */
#pragma once

#include "art/Color.h"

namespace truco::art {

// The three tones of a shiny material: highlight, body and shadow.
struct Metal {
    Color light;
    Color mid;
    Color dark;

    static constexpr Metal Gold() {
        return {Color::Hex(0xfff1a8), Color::Hex(0xf2c230), Color::Hex(0xa8730c)};
    }
    static constexpr Metal Silver() {
        return {Color::Hex(0xffffff), Color::Hex(0xc3c9d2), Color::Hex(0x6f7884)};
    }
    static constexpr Metal Bronze() {
        return {Color::Hex(0xf7c99a), Color::Hex(0xc7803f), Color::Hex(0x7a4518)};
    }
    static constexpr Metal Platinum() {
        return {Color::Hex(0xe6fffb), Color::Hex(0x7fd8cf), Color::Hex(0x2f7f86)};
    }
    static constexpr Metal Ruby() {
        return {Color::Hex(0xffb3c1), Color::Hex(0xe0233f), Color::Hex(0x7d0a1e)};
    }
    static constexpr Metal Diamond() {
        return {Color::Hex(0xf4f0ff), Color::Hex(0xa98bff), Color::Hex(0x4b2aa8)};
    }
    static constexpr Metal BlueCoin() {
        return {Color::Hex(0xbfe3ff), Color::Hex(0x3d8fe6), Color::Hex(0x16468f)};
    }
    // A white-to-grey body for pictures the game tints itself.
    static constexpr Metal Tintable() {
        // The three tones have equal red, green and blue, so they carry brightness without any
        // hue.
        return {Color::Hex(0xffffff), Color::Hex(0xe4e4e4), Color::Hex(0x9a9a9a)};
    }
};

}  // namespace truco::art
