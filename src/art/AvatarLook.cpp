/*
 * Turns an avatar's name into the set of choices that the painter draws from. Named tries the
 * plain silhouettes first, then the special split face, the bots, the two numbered series and last
 * the store's avatars, and answers nullopt when none fits. The numbered looks are computed from
 * their number alone, so the same name gives the same look on each call. Split starts from a
 * Common look, so a change to Common shows in both series. Names lists what Named accepts and has
 * to be kept in step with it by hand.
 */
#include "art/AvatarLook.h"

#include <array>
#include <charconv>

namespace truco::art {
namespace {

using L = AvatarLook;
using K = AvatarLook::Kind;
using Hd = AvatarLook::Head;
using Hr = AvatarLook::Hair;
using Ht = AvatarLook::Hat;
using E = AvatarLook::Eyes;
using M = AvatarLook::Mouth;
using X = AvatarLook::Extra;
using S = AvatarLook::Shirt;

constexpr Color C(std::uint32_t rgb) {
    return Color::Hex(rgb);
}

constexpr std::array<Color, 6> kSkins = {C(0xffdbb4), C(0xf1c27d), C(0xe0ac69),
                                         C(0xc68642), C(0x8d5524), C(0x5c3a1e)};
constexpr std::array<Color, 6> kHairs = {C(0x2b1b10), C(0x5a3518), C(0xa0522d),
                                         C(0xe3c16f), C(0xb0b0b0), C(0xc0392b)};

// Head and shoulders get one colour, so the figure reads as a single flat shape. The kind has to
// be set, because a fresh AvatarLook is a Person.
L Silhouette(Color bg, Color figure) {
    L l;
    l.kind = K::Silhouette;
    l.background = bg;
    l.background2 = bg.Darker(0.35f);
    l.skin = figure;
    l.shirtColor = figure;
    return l;
}

// Leaves hat, extras, label and accent at their defaults for the caller to set afterwards.
// hairColor matters even with Hair::None, because eyebrows, beard and stubble are drawn in it.
L Person(Color bg, Color skin, Hd head, Hr hair, Color hairColor, E eyes, M mouth, S shirt,
         Color shirtColor) {
    L l;
    l.background = bg;
    l.background2 = bg.Darker(0.35f);
    l.skin = skin;
    l.head = head;
    l.hair = hair;
    l.hairColor = hairColor;
    l.eyes = eyes;
    l.mouth = mouth;
    l.shirt = shirt;
    l.shirtColor = shirtColor;
    return l;
}

std::optional<L> StoreAvatar(std::string_view name) {
    if (name == "Ninja") {
        L l = Person(C(0xc0392b), kSkins[1], Hd::Round, Hr::None, C(0), E::Dots, M::None, S::Plain,
                     C(0x1e1e24));
        // For this kind hatColor is the hood and accent the headband; the hair and mouth passed
        // above are not drawn.
        l.kind = K::Ninja;
        l.hatColor = C(0x1e1e24);
        l.accent = C(0xe74c3c);
        return l;
    }
    if (name == "Pirate") {
        L l = Person(C(0x2980b9), kSkins[2], Hd::Square, Hr::Long, C(0x2b1b10), E::Round, M::Grin,
                     S::Stripes, C(0xc0392b));
        l.hat = Ht::Tricorn;
        l.hatColor = C(0x1c1c1c);
        l.extras = {X::EyePatch, X::Beard, X::Earring};
        return l;
    }
    if (name == "Robot") {
        L l;
        l.kind = K::Robot;
        l.background = C(0xf39c12);
        l.background2 = C(0xd35400);
        l.skin = C(0xb8c2cc);
        l.head = Hd::Square;
        l.eyes = E::Visor;
        l.mouth = M::Grill;
        l.shirt = S::Plate;
        l.shirtColor = C(0x7f8c8d);
        l.accent = C(0x22d3ee);
        l.hat = Ht::Antenna;
        return l;
    }
    if (name == "Astronaut") {
        L l = Person(C(0x0b1a3a), kSkins[0], Hd::Round, Hr::Short, C(0x5a3518), E::Round, M::Smile,
                     S::Spacesuit, C(0xf2f2f2));
        l.kind = K::Astronaut;
        l.accent = C(0xe67e22);
        return l;
    }
    if (name == "Snowman") {
        L l;
        l.kind = K::Snowman;
        l.background = C(0x74b9ff);
        l.background2 = C(0x0984e3);
        l.skin = C(0xfbfdff);
        l.hat = Ht::TopHat;
        l.hatColor = C(0x1c1c1c);
        l.extras = {X::Scarf};
        l.accent = C(0xd63031);
        return l;
    }
    if (name == "Clown") {
        L l = Person(C(0xfdcb6e), C(0xfdfdfd), Hd::Wide, Hr::Afro, C(0xe84393), E::Happy, M::Grin,
                     S::Stripes, C(0x6c5ce7));
        l.extras = {X::ClownNose};
        // The afro alternates hairColor with a half mix of this accent, which gives the
        // two-coloured curls.
        l.accent = C(0x00b894);
        return l;
    }
    if (name == "Queen") {
        L l = Person(C(0x8e44ad), kSkins[0], Hd::Oval, Hr::Long, C(0xe3c16f), E::Round, M::Smile,
                     S::Robe, C(0xc0392b));
        l.hat = Ht::Crown;
        l.hatColor = C(0xf1c40f);
        l.extras = {X::Earring};
        return l;
    }
    if (name == "King") {
        L l = Person(C(0x16a085), kSkins[2], Hd::Square, Hr::Short, C(0x8b5a2b), E::Round, M::Smile,
                     S::Robe, C(0x2c3e91));
        l.hat = Ht::Crown;
        l.hatColor = C(0xf1c40f);
        l.extras = {X::Beard};
        return l;
    }
    // The spelling is part of the sprite path and has to match the list in Names exactly.
    if (name == "Prisioner") {
        L l = Person(C(0x95a5a6), kSkins[3], Hd::Square, Hr::None, C(0x2b1b10), E::Dots, M::Flat,
                     S::Stripes, C(0x111111));
        l.hat = Ht::Beanie;
        l.hatColor = C(0xe67e22);
        l.extras = {X::Stubble};
        l.label = "2751";
        return l;
    }
    if (name == "Cop") {
        L l = Person(C(0x2d3436), kSkins[1], Hd::Round, Hr::Short, C(0x2b1b10), E::Sunglasses,
                     M::Flat, S::Suit, C(0x1e3a8a));
        l.hat = Ht::PoliceCap;
        l.hatColor = C(0x1e3a8a);
        l.extras = {X::Moustache};
        return l;
    }
    if (name == "Alien") {
        L l;
        l.kind = K::Alien;
        l.background = C(0x2d1b4e);
        l.background2 = C(0x120a24);
        l.skin = C(0x6ee37a);
        l.shirtColor = C(0x9b59b6);
        l.accent = C(0xf1c40f);
        return l;
    }
    if (name == "Judge") {
        L l = Person(C(0x7b4b2a), kSkins[1], Hd::Oval, Hr::None, C(0), E::Glasses, M::Flat, S::Robe,
                     C(0x141414));
        l.hat = Ht::Wig;
        l.hatColor = C(0xf4f1ea);
        return l;
    }
    return std::nullopt;
}

// Everyday faces: each number turns every dial a different amount, so neighbours differ in
// skin, head, hair, eyes, mouth, clothes and background at once.
L Common(int n) {
    static constexpr std::array<Hr, 9> kHair = {Hr::Short,  Hr::Long, Hr::Spiky,
                                                Hr::Curly,  Hr::Bun,  Hr::Side,
                                                Hr::Mohawk, Hr::Afro, Hr::None};
    static constexpr std::array<Ht, 6> kHat = {Ht::None,   Ht::Cap,        Ht::None,
                                               Ht::Cowboy, Ht::Headphones, Ht::Bandana};
    static constexpr std::array<E, 5> kEyes = {E::Round, E::Dots, E::Happy, E::Glasses, E::Wide};
    static constexpr std::array<M, 4> kMouth = {M::Smile, M::Grin, M::Smirk, M::Open};
    static constexpr std::array<S, 3> kShirt = {S::Plain, S::Hoodie, S::Suit};
    static constexpr std::array<Hd, 4> kHead = {Hd::Round, Hd::Oval, Hd::Square, Hd::Wide};
    // Wraps the index, so one number can drive lists of different lengths. i must not be negative:
    // the cast would make it a huge value that lands on an unrelated entry.
    const auto at = [](const auto& list, int i) {
        return list[static_cast<std::size_t>(i) % list.size()];
    };
    // The twelve numbers space their hues evenly, 1/12 apart. The offsets added below can pass 1,
    // as for n = 11, where hue + 0.5 is about 1.42, so this relies on Hsv taking hues beyond 1.
    const float hue = static_cast<float>(n) / 12.0f;
    // For n = 4 the skin index is 21 % 6 = 3, the head 4 % 4 = 0 (Round), the hair 4 (Bun), the
    // eyes 13 % 5 = 3 (Glasses) and the shirt (8 + 1) % 3 = 0 (Plain). Changing a list's length or
    // order therefore changes the faces of existing avatars.
    L l = Person(Color::Hsv(hue, 0.45f, 0.85f), at(kSkins, n * 5 + 1), at(kHead, n), at(kHair, n),
                 at(kHairs, n * 7 + 2), at(kEyes, n * 3 + 1), at(kMouth, n),
                 at(kShirt, n * 2 + n / 3), Color::Hsv(hue + 0.5f, 0.6f, 0.6f));
    l.hat = at(kHat, n * 5 + 3);
    l.hatColor = Color::Hsv(hue + 0.25f, 0.7f, 0.7f);
    static constexpr std::array<X, 6> kExtra = {X::None,    X::Freckles, X::Moustache,
                                                X::Earring, X::Beard,    X::None};
    // None is only a gap in the table and is not stored, so extras holds nothing but things to
    // draw.
    if (at(kExtra, n) != X::None) {
        l.extras = {at(kExtra, n)};
    }
    return l;
}

// The Split series: a background cut in two colours and a face painted half in the first,
// in the colours of a supporters' flag.
L Split(int n) {
    // 5 and 12 share no factor, so the twelve Split numbers each land on a different Common look:
    // 0 takes 7, 1 takes 0, 2 takes 5.
    L l = Common((n * 5 + 7) % 12);
    const float hue = static_cast<float>(n) * 0.381966f;
    l.split = true;
    l.background = Color::Hsv(hue, 0.75f, 0.9f);
    l.background2 = Color::Hsv(hue + 0.45f, 0.75f, 0.75f);
    l.accent = l.background;
    l.shirtColor = l.background2.Darker(0.2f);
    // Added to the list rather than assigned, so a beard or moustache from the Common look stays.
    l.extras.push_back(X::FacePaint);
    return l;
}

L Bot(int n) {
    static constexpr std::array<Hd, 4> kHead = {Hd::Square, Hd::Round, Hd::Wide, Hd::Oval};
    static constexpr std::array<E, 3> kEyes = {E::Visor, E::Round, E::Wide};
    static constexpr std::array<M, 3> kMouth = {M::Grill, M::Flat, M::Smile};
    const float hue = static_cast<float>(n) * 0.381966f;
    L l;
    l.kind = K::Robot;
    l.background = Color::Hsv(hue, 0.35f, 0.55f);
    l.background2 = Color::Hsv(hue, 0.45f, 0.3f);
    l.skin = Color::Hsv(hue + 0.5f, 0.25f, 0.85f);
    // Bot 5 gets head 5 % 4 = 1 (Round), eyes 5 % 3 = 2 (Wide) and mouth 5 / 3 = 1 (Flat). Head
    // and eyes repeat together after twelve bots, so 13 shares both with 1, but the slower mouth
    // index tells them apart: Flat against Grill.
    l.head = kHead[static_cast<std::size_t>(n) % kHead.size()];
    l.eyes = kEyes[static_cast<std::size_t>(n) % kEyes.size()];
    l.mouth = kMouth[static_cast<std::size_t>(n / 3) % kMouth.size()];
    // Odd bots carry an antenna, multiples of four headphones, and the remaining even ones (2, 6,
    // 10) a bare head.
    l.hat = n % 2 ? Ht::Antenna : (n % 4 == 0 ? Ht::Headphones : Ht::None);
    l.hatColor = Color::Hsv(hue + 0.1f, 0.8f, 0.9f);
    l.shirt = S::Plate;
    l.shirtColor = Color::Hsv(hue + 0.5f, 0.3f, 0.55f);
    l.accent = Color::Hsv(hue + 0.15f, 0.9f, 1.0f);
    l.label = (n < 10 ? "X0" : "X") + std::to_string(n);
    return l;
}

// Accepts the prefix followed by a plain decimal number in lo..hi and nothing else. "Common07"
// fails on its leading zero and "Common7x" on the leftover character, so each avatar has one
// spelling; a number too big for int fails through err. n can be overwritten even when the answer
// is false, as "Basico7" leaves 7 in it, so read it only after true.
bool Numbered(std::string_view name, std::string_view prefix, int lo, int hi, int& n) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) {
        return false;
    }
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return err == std::errc() && end == digits.data() + digits.size() && n >= lo && n <= hi;
}

}  // namespace

std::optional<AvatarLook> AvatarLook::Named(std::string_view name) {
    if (name == "Basico") {
        return Silhouette(C(0xbdc3c7), C(0x7f8c8d));
    }
    int n = 0;
    if (Numbered(name, "Basico", 0, 3, n)) {
        // The seats' colours: Blue team at 0 and 2, Red team at 1 and 3, each its own shade.
        static constexpr std::array<std::uint32_t, 4> kSeat = {0x2f6fd6, 0xd63a3a, 0x23a6c9,
                                                               0xe07b24};
        // Background and figure are a light and a dark shade of the same seat colour. The label
        // counts from one, so Basico0 shows "1".
        L l = Silhouette(C(kSeat[static_cast<std::size_t>(n)]).Lighter(0.45f),
                         C(kSeat[static_cast<std::size_t>(n)]).Darker(0.25f));
        l.label = std::to_string(n + 1);
        return l;
    }
    if (name == "Split99") {
        // 99 % 12 is 3, so this is Split3 with a crown, sunglasses and its own colours. accent was
        // copied from the old background inside Split and has to be copied again; the face paint
        // reads both backgrounds when drawn and follows by itself.
        L l = Split(99 % 12);
        l.background = C(0xf1c40f);
        l.background2 = C(0x6c2bd9);
        l.hat = Ht::Crown;
        l.hatColor = C(0xf7d14c);
        l.eyes = E::Sunglasses;
        l.accent = l.background;
        l.shirtColor = C(0x4b1fa0);
        return l;
    }
    // Bots are written with two digits, and Numbered would refuse the leading zero of "Bot-X05".
    // The size test also makes reading positions 5 and 6 valid. The digits allow 00 to 19, so the
    // range is checked once more below.
    if (name.size() == 7 && name.starts_with("Bot-X") && name[5] >= '0' && name[5] <= '1' &&
        name[6] >= '0' && name[6] <= '9') {
        const int bot = (name[5] - '0') * 10 + (name[6] - '0');
        if (bot >= 1 && bot <= 13) {
            return Bot(bot);
        }
        return std::nullopt;
    }
    if (Numbered(name, "Common", 0, 11, n)) {
        return Common(n);
    }
    if (Numbered(name, "Split", 0, 11, n)) {
        return Split(n);
    }
    return StoreAvatar(name);
}

// Built on the first call and shared afterwards. A name listed here that Named refuses would
// become a path the library claims to know but cannot draw.
const std::vector<std::string>& AvatarLook::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = {"Basico",  "Basico0", "Basico1",
                                        "Basico2", "Basico3", "Split99"};
        for (const char* store : {"Ninja", "Pirate", "Robot", "Astronaut", "Snowman", "Clown",
                                  "Queen", "King", "Prisioner", "Cop", "Alien", "Judge"}) {
            out.emplace_back(store);
        }
        for (int n = 0; n < 12; ++n) {
            out.push_back("Common" + std::to_string(n));
            out.push_back("Split" + std::to_string(n));
        }
        for (int n = 1; n <= 13; ++n) {
            out.push_back((n < 10 ? "Bot-X0" : "Bot-X") + std::to_string(n));
        }
        return out;
    }();
    return names;
}

}  // namespace truco::art
