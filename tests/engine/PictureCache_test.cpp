/*
 * Checks a disk cache that keeps pictures in one folder per build. Each cache test gets a folder
 * of its own, removed before and after it. Storing writes one file per picture name, and loading
 * gives a picture back only when the file is whole and belongs to the same build. Damaged files,
 * another build or an empty version all end in an empty result rather than an error.
 */
#include "engine/PictureCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/BuildId.h"

namespace {

namespace fs = std::filesystem;

engine::Image Picture(int w, int h) {
    engine::Image image(w, h);
    // Neighbouring bytes differ, 3, 10, 17 and so on, wrapping at 256, so swapped channels or
    // shifted rows would show in a comparison.
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        image.rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return image;
}

class PictureCacheTest : public ::testing::Test {
  protected:
    // The test name and process id keep tests that run side by side apart. The folder is cleared
    // but not created, so a test can check that the cache itself made none.
    PictureCacheTest()
        : folder_(fs::path(testing::TempDir()) /
                  ("pictures-" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(getpid()))) {
        fs::remove_all(folder_);
    }
    ~PictureCacheTest() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(PictureCacheTest, APictureStoredIsReadBackWhole) {
    engine::PictureCache cache(folder_, "build-1");
    EXPECT_FALSE(cache.Load("Others/background")) << "nothing kept yet";
    const engine::Image picture = Picture(5, 3);
    cache.Store("Others/background", picture);
    std::optional<engine::Image> read = cache.Load("Others/background");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 5);
    EXPECT_EQ(read->height, 3);
    EXPECT_EQ(read->rgba, picture.rgba);
    EXPECT_FALSE(cache.Load("Others/panel"));

    // Another build does not read this build's pictures.
    engine::PictureCache later(folder_, "build-2");
    EXPECT_FALSE(later.Load("Others/background"));
}

TEST_F(PictureCacheTest, EveryNameStaysInsideTheBuildsFolder) {
    engine::PictureCache cache(folder_, "build-1");
    const fs::path inside = folder_ / "pictures" / "build-1";
    for (const char* name :
         {"Decks/Cards0/Clubs 12", "../../escape", "/etc/passwd", "a\\b", "%2f", ".."}) {
        const fs::path file = cache.FileOf(name);
        EXPECT_EQ(file.parent_path(), inside) << name;
        EXPECT_EQ(file.filename().string().find('/'), std::string::npos) << name;
    }
    // If only the slash were escaped, both names would become a%2fb, so the percent sign needs an
    // escape of its own.
    EXPECT_NE(cache.FileOf("a/b"), cache.FileOf("a%2fb")) << "escapes do not collide";
}

TEST_F(PictureCacheTest, AFileThatIsNotOneWholePictureIsIgnored) {
    engine::PictureCache cache(folder_, "build-1");
    const engine::Image picture = Picture(4, 4);
    cache.Store("icon", picture);
    const fs::path file = cache.FileOf("icon");
    std::string whole;
    {
        std::ifstream in(file, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A header of 16 bytes, then 4 * 4 pixels of 4 bytes, 80 in all.
    ASSERT_EQ(whole.size(), 16u + 4 * 4 * 4);
    std::string huge = whole;
    // The width lies in bytes 8 to 11, lowest first, so these values make 1 << 24 = 16777216.
    huge[8] = huge[9] = huge[10] = 0;
    huge[11] = 1;  // a width of 16 million
    std::string zeroWide = whole;
    // Byte 8 held the 4 of the width, and the bytes above it are 0.
    zeroWide[8] = 0;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut in the header", whole.substr(0, 10)},
        {"cut in the pixels", whole.substr(0, whole.size() - 1)},
        {"longer than the picture", whole + "x"},
        {"another magic", "X" + whole.substr(1)},
        {"too wide", huge},
        {"no width", zeroWide},
    };
    for (const Case& c : cases) {
        {
            // The block closes the file before Load reads it, so the bytes have left the stream's
            // buffer.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        EXPECT_FALSE(cache.Load("icon")) << c.what;
    }
}

TEST_F(PictureCacheTest, TheFirstStoreOfABuildRemovesTheOtherBuildsPictures) {
    {
        engine::PictureCache old(folder_, "build-1");
        old.Store("a", Picture(2, 2));
    }
    engine::PictureCache cache(folder_, "build-2");
    EXPECT_TRUE(fs::exists(folder_ / "pictures" / "build-1")) << "reading removes nothing";
    cache.Store("b", Picture(2, 2));
    EXPECT_FALSE(fs::exists(folder_ / "pictures" / "build-1"));
    EXPECT_TRUE(cache.Load("b"));
    cache.Store("c", Picture(2, 2));
    EXPECT_TRUE(cache.Load("b")) << "its own pictures stay";
    for (const auto& entry : fs::directory_iterator(folder_ / "pictures" / "build-2")) {
        EXPECT_EQ(entry.path().extension(), ".rgba") << "no temporary file left behind";
    }
}

TEST_F(PictureCacheTest, WithoutAVersionNothingIsKept) {
    engine::PictureCache cache(folder_, "");
    // With no build to tell pictures apart, Store does nothing, not even create the folder.
    cache.Store("a", Picture(2, 2));
    EXPECT_FALSE(cache.Load("a"));
    EXPECT_FALSE(fs::exists(folder_));
}

TEST(BuildId, TheProgramNamesItsBuildInHexadecimal) {
    const std::string id = engine::OwnBuildId();
    ASSERT_FALSE(id.empty()) << "the linker writes a build id on this system";
    EXPECT_EQ(id.size() % 2, 0u);
    for (char c : id) {
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << id;
    }
    EXPECT_EQ(engine::OwnBuildId(), id);
}

}  // namespace
