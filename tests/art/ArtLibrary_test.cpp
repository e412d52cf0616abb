/*
 * Checks the art library as a catalogue and as a painter: which paths it knows, what size and
 * coverage each picture has, and whether pictures can be told apart. Most tests read one shared
 * set, AllArt, which is drawn on first use and not changed afterwards. The repeatability and
 * thread tests draw again and compare hashes with that set. The last tests look at single pixels
 * of the cards, so they depend on the 180x260 card layout.
 */
#include "art/ArtLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>

namespace truco::art {
namespace {

// Every picture, drawn once for the whole suite: drawing them all takes a while in the
// sanitizer builds.
const std::map<std::string, engine::Image>& AllArt() {
    // Filled on the first call, whichever test makes it. The map stays unchanged after that, so
    // tests may keep pointers to its images.
    static const std::map<std::string, engine::Image> art = [] {
        std::map<std::string, engine::Image> out;
        for (const std::string& path : ArtLibrary::AllPaths()) {
            // A known path that draws nothing is left out here; the size comparison in the first
            // test then exposes it.
            if (auto image = ArtLibrary::Generate(path)) {
                out.emplace(path, std::move(*image));
            }
        }
        return out;
    }();
    return art;
}

// Folds the bytes in order, so the same bytes in another order will normally give another value.
// The multiplication wraps at 64 bits, which is well defined for unsigned numbers. Width and
// height are not part of the hash.
std::uint64_t HashOf(const engine::Image& image) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : image.rgba) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

// Mean absolute difference per channel, 0 to 255.
double Difference(const engine::Image& a, const engine::Image& b) {
    // Pictures of different sizes get the largest possible difference, so they pass as distinct
    // without a pixel comparison.
    if (a.width != b.width || a.height != b.height) {
        return 255;
    }
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    }
    // The sum is spread over all four channels, alpha included: one pixel that is off by 12 in a
    // single channel gives 3.0.
    return sum / static_cast<double>(a.rgba.size());
}

// Tells a deck's store picture from its faces and backs: the file name of a store picture repeats
// the deck's name. Expects a path that starts with "Decks/" and has a second slash.
bool IsDeckPreview(const std::string& path) {
    // Decks/<deck>/<deck><Colour>
    const auto slash = path.find('/', 6);
    // For "Decks/Cards0/Cards0Black" the slash is at 12, deck is "Cards0", and the six characters
    // from 13 match it. In "Decks/Cards0/Black" they don't.
    const std::string deck = path.substr(6, slash - 6);
    return path.compare(slash + 1, deck.size(), deck) == 0;
}

// The size a picture must have, worked out from its path alone, so that it is independent of what
// the library drew.
std::pair<int, int> ExpectedSize(const std::string& path) {
    if (path.starts_with("Decks/")) {
        return IsDeckPreview(path) ? std::pair{256, 256} : std::pair{180, 260};
    }
    struct Prefix {
        const char* prefix;
        int w, h;
    };
    // The first matching prefix wins, so special names must stand before their group's general
    // entry. "Icons/crossred" gives 256x256, while "Icons/cross" falls through to "Icons/" and
    // gives 128x128. With "Icons/" first, the special size would not be reached.
    static constexpr Prefix kSizes[] = {
        {"Characters/", 256, 256},      {"Icons/crossred", 256, 256},
        {"Coins/", 128, 128},           {"Achievements/", 192, 192},
        {"Others/winEffect", 512, 512}, {"Others/trophyBackground", 512, 512},
        {"Others/table", 1024, 576},    {"Others/background", 1024, 576},
        {"Others/balloon", 256, 160},   {"Others/logo", 512, 256},
        {"Icons/", 128, 128},           {"Others/", 128, 128},
    };
    for (const Prefix& p : kSizes) {
        if (path.starts_with(p.prefix)) {
            return {p.w, p.h};
        }
    }
    // A path of no listed group gets a size that no drawn picture has, so a new group fails the
    // size test until it is added above.
    return {0, 0};
}

TEST(ArtLibraryTest, EveryKnownPathDrawsAVisiblePictureOfItsKindsSize) {
    // Fails when a path draws nothing, and also when a path is listed twice, since the map holds
    // it once.
    ASSERT_EQ(AllArt().size(), ArtLibrary::AllPaths().size());
    for (const auto& [path, image] : AllArt()) {
        SCOPED_TRACE(path);
        const auto [w, h] = ExpectedSize(path);
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
        std::size_t opaque = 0;
        // Starts at the first alpha byte and steps from pixel to pixel.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
            opaque += image.rgba[i] > 128 ? 1 : 0;
        }
        // More than one pixel in forty must be mostly opaque. A 128x128 picture has 16384 pixels,
        // so the limit is 409 and at least 410 are needed.
        EXPECT_GT(opaque, image.rgba.size() / 4 / 40) << "almost nothing drawn";
    }
}

TEST(ArtLibraryTest, UnknownOrMalformedPathsGiveNothing) {
    // Most entries are near misses of valid names: values just outside 4 to 13, a leading zero, a
    // doubled or trailing blank, a wrong capital, an extra path part. They hold the parser to
    // exact names, not to ones that merely begin well.
    for (const char* path : {"",
                             "Decks",
                             "Decks/",
                             "Decks/Cards9/Clubs 8",
                             "Decks/Cards0/Clubs 3",
                             "Decks/Cards0/Clubs 14",
                             "Decks/Cards0/Clubs 08",
                             "Decks/Cards0/Clubs 8x",
                             "Decks/Cards0/Clubs  8",
                             "Decks/Cards0/Cups 8",
                             "Decks/Cards0/Purple",
                             "Decks/Cards1/Cards1Black",
                             "Decks/Cards1/Cards1",
                             "Decks/Cards4/Art24",
                             "Decks/Cards4/Art01",
                             "Decks/Cards4/Art-1",
                             "Characters/Nobody",
                             "Characters/Bot-X00",
                             "Characters/Bot-X14",
                             "Characters/Bot-X7",
                             "Characters/Common12",
                             "Characters/Basico4",
                             "Characters/ninja",
                             "Icons/nothing",
                             "Icons/",
                             "Coins/GemsToCoins4Gold",
                             "Coins/GemsToCoins1",
                             "Achievements/medals206",
                             "Achievements/tropheu07",
                             "Achievements/tropheu1",
                             "decks/Cards0/Clubs 8",
                             "../Decks/Cards0/Clubs 8",
                             "Decks/Cards0/Clubs 8/",
                             "Icons/eye_on/x",
                             "Others/trophy "}) {
        SCOPED_TRACE(path);
        // Both calls must agree, because a path that is known but not drawable, or the reverse,
        // would mislead a caller that asks first.
        EXPECT_FALSE(ArtLibrary::Generate(path).has_value());
        EXPECT_FALSE(ArtLibrary::Knows(path));
    }
}

TEST(ArtLibraryTest, NamesEveryPictureTheGameAsksFor) {
    // A sample from each group, with the first and last numbers of several series. Only the names
    // are checked here; the pictures behind them are covered by the first test.
    for (const char* path : {"Decks/Cards0/Clubs 8",
                             "Decks/Cards0/Black",
                             "Decks/Cards0/Cards0Black",
                             "Decks/Cards1/Grey",
                             "Decks/Cards2/Purple",
                             "Decks/Cards3/Red",
                             "Decks/Cards4/Golden",
                             "Decks/Cards4/Art0",
                             "Decks/Cards4/Art23",
                             "Decks/Cards4/Cards4Art17",
                             "Decks/Cards4/Hearts 13",
                             "Characters/Basico",
                             "Characters/Basico3",
                             "Characters/Split99",
                             "Characters/Bot-X01",
                             "Characters/Bot-X13",
                             "Characters/Ninja",
                             "Characters/Judge",
                             "Characters/Common0",
                             "Characters/Split11",
                             "Icons/crossred",
                             "Icons/eye_off",
                             "Icons/eye_on",
                             "Icons/musicOn",
                             "Icons/musicOff",
                             "Icons/upload",
                             "Icons/download",
                             "Icons/checkmark",
                             "Icons/cross",
                             "Others/public",
                             "Others/trophy",
                             "Coins/coin",
                             "Coins/ruby",
                             "Coins/GoldCoins25",
                             "Coins/GoldCoins50",
                             "Coins/CoinsToGems1",
                             "Coins/CoinsToGems3",
                             "Coins/Gems02",
                             "Coins/BlueCoins2",
                             "Coins/BlueCoins5",
                             "Coins/GemsToCoins1Gold",
                             "Coins/GemsToCoins1Blue",
                             "Coins/GemsToCoins3Blue",
                             "Achievements/tropheu01",
                             "Achievements/tropheu06",
                             "Achievements/medals200",
                             "Achievements/medals205",
                             "Others/hourglass",
                             "Others/winEffect",
                             "Others/skull",
                             "Others/trophyBackground"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(ArtLibrary::Knows(path));
    }
    // 5 designs x 40 faces, one back and one store picture per colour sold.
    std::size_t decks = 0, avatars = 0;
    for (const std::string& path : ArtLibrary::AllPaths()) {
        decks += path.starts_with("Decks/") ? 1 : 0;
        avatars += path.starts_with("Characters/") ? 1 : 0;
    }
    // That is 200 faces plus two pictures for each of 37 colours, 274 in all. A new colour must be
    // added here and in the count of backs further down.
    EXPECT_EQ(decks, 5u * 40 + 2 * (1 + 3 + 3 + 3 + 27));
    EXPECT_EQ(avatars, 36u + 5 + 1 + 13);
}

// Pictures that stand for different things must not be mistaken for one another.
TEST(ArtLibraryTest, PicturesOfAGroupAreAllClearlyDifferent) {
    // Each group is compared within itself only; a coin may resemble an icon without failing.
    const std::vector<std::string> groups = {"Characters/", "Coins/", "Achievements/", "Icons/"};
    for (const std::string& group : groups) {
        SCOPED_TRACE(group);
        std::vector<std::pair<std::string, const engine::Image*>> images;
        for (const auto& [path, image] : AllArt()) {
            if (path.starts_with(group)) {
                images.emplace_back(path, &image);
            }
        }
        // Without this, a group whose prefix matched nothing would pass with no comparison made.
        ASSERT_GT(images.size(), 1u);
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Starting after i takes each pair once and never sets a picture against itself; 55
            // avatars make 1485 pairs.
            for (std::size_t j = i + 1; j < images.size(); ++j) {
                EXPECT_GT(Difference(*images[i].second, *images[j].second), 3.0)
                    << images[i].first << " looks like " << images[j].first;
            }
        }
    }
}

TEST(ArtLibraryTest, BacksOfTheStoreDiffer) {
    std::vector<std::pair<std::string, const engine::Image*>> backs;
    for (const auto& [path, image] : AllArt()) {
        // A blank marks a face, such as "Clubs 8", so what remains after leaving out the store
        // pictures is the backs. The prefix is tested first because IsDeckPreview relies on it.
        if (path.starts_with("Decks/") && path.find(' ') == std::string::npos &&
            !IsDeckPreview(path)) {
            backs.emplace_back(path, &image);
        }
    }
    ASSERT_EQ(backs.size(), 37u);
    for (std::size_t i = 0; i < backs.size(); ++i) {
        for (std::size_t j = i + 1; j < backs.size(); ++j) {
            // Twice the distance asked of the other groups. Backs of every design are compared
            // together, not just those of one deck.
            EXPECT_GT(Difference(*backs[i].second, *backs[j].second), 6.0)
                << backs[i].first << " looks like " << backs[j].first;
        }
    }
}

TEST(ArtLibraryTest, EveryCardPictureIsUnique) {
    std::map<std::uint64_t, std::string> seen;
    for (const auto& [path, image] : AllArt()) {
        if (path.starts_with("Decks/")) {
            // A hash already seen leaves the first entry in place, so the message can name the
            // earlier picture with the same bytes. Faces, backs and store pictures are all checked
            // against one another.
            const auto [it, fresh] = seen.emplace(HashOf(image), path);
            EXPECT_TRUE(fresh) << path << " is identical to " << it->second;
        }
    }
}

TEST(ArtLibraryTest, DrawingIsRepeatable) {
    for (const char* path : {"Decks/Cards3/Spades 11", "Characters/Pirate", "Coins/coin"}) {
        // The stored picture was drawn amid the whole set and this one on its own, so state left
        // over from other drawings would show up as a different hash.
        EXPECT_EQ(HashOf(*ArtLibrary::Generate(path)), HashOf(AllArt().at(path))) << path;
    }
}

// Screens may draw on a loading thread while the main thread draws too; the shared font
// cache must not mix their letters up.
TEST(ArtLibraryTest, DrawingOnTwoThreadsAtOnceGivesTheSamePictures) {
    const std::vector<std::string> paths = {"Decks/Cards0/Clubs 8",   "Decks/Cards2/Hearts 13",
                                            "Characters/Bot-X07",     "Coins/GoldCoins50",
                                            "Achievements/tropheu03", "Others/handEleven"};
    // Each thread fills its own vector, sized beforehand, so the results need no lock.
    std::vector<std::uint64_t> first(paths.size()), second(paths.size());
    std::thread other([&] {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            second[i] = HashOf(*ArtLibrary::Generate(paths[i]));
        }
    });
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // This thread goes through the list backwards while the other goes forwards, so the two
        // tend to draw different pictures at the same moment. Its results are therefore stored in
        // reverse: first[0] belongs to paths[5].
        first[i] = HashOf(*ArtLibrary::Generate(paths[paths.size() - 1 - i]));
    }
    // The join must come before second is read. AllArt is also left alone until here, so if this
    // test runs by itself the reference pictures are drawn with no other thread at work.
    other.join();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(second[i], HashOf(AllArt().at(paths[i]))) << paths[i];
        // Undoes the reversed order: for i = 0 this reads first[5], the hash of paths[0].
        EXPECT_EQ(first[paths.size() - 1 - i], HashOf(AllArt().at(paths[i]))) << paths[i];
    }
}

// ---- cards read at a glance --------------------------------------------------------------

enum class Ink { Red, Dark };

// Counts opaque pixels of a suit colour in a region.
int InkIn(const engine::Image& image, int x0, int y0, int x1, int y1, Ink ink) {
    int count = 0;
    // The right and bottom bounds are exclusive, so a region from 4 to 46 is 42 pixels wide.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            // Skips see-through pixels, whose stored colour says little about what is seen.
            if (p[3] < 200) {
                continue;
            }
            // The two tests cannot both hold, since red needs more than 140 in the first channel
            // and dark less than 70. Paper white and blended edge tones count as neither: (200,
            // 40, 40) is red, (60, 60, 60) dark, (150, 120, 120) nothing.
            const bool red = p[0] > 140 && p[1] < 80 && p[2] < 80;
            const bool dark = p[0] < 70 && p[1] < 70 && p[2] < 70;
            count += (ink == Ink::Red ? red : dark) ? 1 : 0;
        }
    }
    return count;
}

TEST(ArtLibraryTest, EveryFaceShowsItsSuitColourInBothCornersAndTheCentre) {
    for (const auto& [path, image] : AllArt()) {
        const auto blank = path.find(' ');
        // Backs and store pictures have no blank in their name and carry no suit, so they are
        // passed over.
        if (!path.starts_with("Decks/") || blank == std::string::npos) {
            continue;
        }
        SCOPED_TRACE(path);
        // The suit stands between the last slash and the blank. In "Decks/Cards0/Clubs 8" these
        // are at 12 and 18, so five characters from 13 give "Clubs".
        const std::string suit = path.substr(path.rfind('/') + 1, blank - path.rfind('/') - 1);
        const bool red = suit == "Hearts" || suit == "Diamonds";
        const Ink own = red ? Ink::Red : Ink::Dark;
        const Ink other = red ? Ink::Dark : Ink::Red;
        // The index: value and small suit, top-left and (turned) bottom-right.
        EXPECT_GT(InkIn(image, 4, 6, 46, 80, own), 250);
        // The first corner turned by half a circle on a 180x260 card: 180 - 46 = 134 and 260 - 80
        // = 180 for the start, 180 - 4 = 176 and 260 - 6 = 254 for the end. If the card size
        // changes, these bounds must change with it.
        EXPECT_GT(InkIn(image, 134, 180, 176, 254, own), 250);
        // A slightly smaller box than the one for the suit's own colour, with room for a few stray
        // pixels of the other.
        EXPECT_LT(InkIn(image, 14, 16, 40, 78, other), 10);
        // Only the suit's own colour is asked for in the middle; other colours may appear there
        // too.
        EXPECT_GT(InkIn(image, 50, 60, 130, 200, own), 150);
    }
}

TEST(ArtLibraryTest, CardsAreOpaqueInsideAndRoundedAtTheCorners) {
    // One face and two backs, from three different designs.
    for (const char* path : {"Decks/Cards0/Clubs 4", "Decks/Cards4/Art3", "Decks/Cards2/Orange"}) {
        SCOPED_TRACE(path);
        const engine::Image& image = AllArt().at(path);
        EXPECT_EQ(image.Pixel(0, 0)[3], 0);
        // The last pixel of a 180x260 picture, diagonally opposite the one above.
        EXPECT_EQ(image.Pixel(179, 259)[3], 0);
        EXPECT_EQ(image.Pixel(90, 130)[3], 255);
        // Close to the top edge but past the corner: the rounding must have ended by here, and the
        // edge itself must not be see-through.
        EXPECT_EQ(image.Pixel(20, 2)[3], 255);
    }
}

}  // namespace
}  // namespace truco::art
