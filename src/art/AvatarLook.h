#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/Color.h"

namespace truco::art {

// What an avatar looks like, as a list of choices the painter draws in order: background,
// body, head, face, hair and headgear. The named avatars of the store pick choices after
// their names; the numbered ones (Common, Split, the bots) vary them by number so that no two
// look alike.
struct AvatarLook {
    enum class Kind { Person, Ninja, Robot, Astronaut, Snowman, Alien, Silhouette };
    enum class Head { Round, Oval, Square, Wide };
    enum class Hair { None, Short, Spiky, Long, Curly, Mohawk, Bun, Side, Afro };
    enum class Hat {
        None,
        Cap,
        TopHat,
        Crown,
        Tricorn,
        Beanie,
        PoliceCap,
        Wig,
        Bandana,
        Cowboy,
        Headphones,
        Antenna
    };
    enum class Eyes { Dots, Round, Happy, Sunglasses, Glasses, Wide, Visor };
    enum class Mouth { Smile, Grin, Flat, Open, Smirk, Grill, None };
    enum class Extra {
        None,
        Beard,
        Moustache,
        EyePatch,
        Freckles,
        ClownNose,
        Earring,
        FacePaint,
        Stubble,
        Scarf
    };
    enum class Shirt { Plain, Stripes, Robe, Suit, Hoodie, Spacesuit, Plate };

    Kind kind = Kind::Person;
    Color background = Color::Hex(0x4a90d9);
    Color background2 = Color::Hex(0x2c5d99);
    bool split = false;  // background cut diagonally in its two colours
    Color skin = Color::Hex(0xf1c27d);
    Head head = Head::Round;
    Hair hair = Hair::Short;
    Color hairColor = Color::Hex(0x4a2c17);
    Hat hat = Hat::None;
    Color hatColor = Color::Hex(0x333333);
    Eyes eyes = Eyes::Round;
    Mouth mouth = Mouth::Smile;
    std::vector<Extra> extras;
    Shirt shirt = Shirt::Plain;
    Color shirtColor = Color::Hex(0x3b7d3b);
    Color accent = Color::Hex(0xe8c547);
    std::string label;  // drawn on the chest (the bots' numbers)

    // The look of "Basico", "Basico0".."Basico3", the store's avatars, "Split99" and
    // "Bot-X01".."Bot-X13"; nullopt for any other name.
    static std::optional<AvatarLook> Named(std::string_view name);
    static const std::vector<std::string>& Names();
};

}  // namespace truco::art
