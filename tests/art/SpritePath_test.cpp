/*
 * Pins the names of card pictures: a face name is built from a suit and a value, must parse back
 * to the same pair, and its path inside the deck folder must be a picture that ArtLibrary knows.
 */
#include "art/SpritePath.h"

#include <gtest/gtest.h>

#include <string>

#include "art/ArtLibrary.h"
#include "model/Card.h"

namespace truco::art {
namespace {

TEST(SpritePath, EveryFaceNameReadsBackAsItsCardAndNamesAPictureOfTheLibrary) {
    for (const Suit suit : {Suit::Clubs, Suit::Diamonds, Suit::Spades, Suit::Hearts}) {
        for (int value = Card::MIN_VALUE; value <= Card::MAX_VALUE; ++value) {
            const std::string name = SpritePath::Face(suit, value);
            const auto face = SpritePath::ParseFace(name);
            ASSERT_TRUE(face.has_value()) << name;
            EXPECT_EQ(face->suit, suit) << name;
            EXPECT_EQ(face->valueOfOrder, value) << name;
            const std::string path = SpritePath::InDeck("Cards0", name);
            EXPECT_TRUE(ArtLibrary::Knows(path)) << path;
            EXPECT_EQ(SpritePath::PictureName(path), name);
        }
    }
    EXPECT_EQ(SpritePath::Face(Suit::Hearts, 8), "Hearts 8");
    EXPECT_EQ(SpritePath::Avatar("Bot-X07"), "Characters/Bot-X07");
    EXPECT_EQ(SpritePath::PictureName("Clubs 8"), "Clubs 8");
}

TEST(SpritePath, NamesThatAreNoFaceAreRefused) {
    // The near misses spoil one detail of the valid "Clubs 8": a missing value, a refused value (3
    // or 14), a leading zero, a trailing letter, a minus sign, a lower-case suit or a second
    // space.
    for (const char* name : {"Clubs", "Clubs 3", "Clubs 14", "Clubs 08", "Clubs 8x", "Clubs -8",
                             "Club 8", "clubs 8", "NotDefine 8", " 8", "Clubs  8", ""}) {
        EXPECT_FALSE(SpritePath::ParseFace(name).has_value()) << '"' << name << '"';
    }
}

}  // namespace
}  // namespace truco::art
