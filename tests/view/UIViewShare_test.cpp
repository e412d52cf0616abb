/*
 * Drives picture sharing at two levels. The ShellTest cases click through the whole game on the
 * headless engine, then inspect the PNG left in the cache folder and the request that reached the
 * in-memory share sheet. The DesktopShare cases run the desktop sheet alone, with lambdas in place
 * of the chooser, the folder opener and the text clipboard, and a small shell script in place of
 * the picture copier. What the sheet did is read back from the members those lambdas fill and from
 * the file the script writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/share/DesktopShareSheet.h"
#include "view/UIViewTestKit.h"

namespace {

namespace fs = std::filesystem;
using shelltest::ShellTest;
using truco::DesktopShareSheet;
using truco::ShareRequest;
using truco::ShareResult;
using truco::ShareStatus;

std::vector<unsigned char> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its numbers with the highest byte first. The bytes 0, 0, 5, 0 give 5 << 8 = 1280. The
// caller must make sure that four bytes exist from the given offset.
std::uint32_t BigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

void OpenOptions(shelltest::GameRun& game) {
    game.Click("btnOptions");
    // The share button sits in the options panel, so the opening animation gets half a second
    // before anything inside is clicked.
    game.Wait(0.5);
}

TEST_F(ShellTest, SharingWritesTheScreenAsAnRgbPictureAndHandsItOn) {
    auto& game = Start();
    OpenOptions(game);
    game.Click("btnShare");
    fs::path file = cacheDir / "shared img.png";
    ASSERT_TRUE(fs::exists(file));
    std::vector<unsigned char> png = ReadBytes(file);
    // The signature (8 bytes) and the complete IHDR chunk (25 bytes) take 33 bytes, so the fixed
    // offsets read below are all inside the file. Width starts at 16, height at 20, and the colour
    // type is the single byte at 25.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(BigEndian(png, 16), 1280u);
    EXPECT_EQ(BigEndian(png, 20), 720u);
    EXPECT_EQ(png[25], 2) << "colour type 2: RGB without alpha";

    ASSERT_EQ(share.Requests.size(), 1u);
    EXPECT_EQ(share.Requests[0].File, file);
    EXPECT_EQ(share.Requests[0].Subject, "");
    EXPECT_EQ(share.Requests[0].Text, "");
    EXPECT_EQ(share.Requests[0].Link, truco::Translate::SiteTruco());
    EXPECT_TRUE(Logged("Share result: Shared, selected app: memory"));

    game.Click("btnShare");
    EXPECT_EQ(share.Requests.size(), 2u);
    EXPECT_TRUE(fs::exists(file)) << "a second share replaces the picture";
}

TEST_F(ShellTest, AShareThatCannotWriteItsPictureOnlyLogsItsResult) {
    // The fixture creates only the root folder, so the name is still free here. A plain file at
    // that path means no picture can be created beneath it. The temporary stream closes at the end
    // of the statement, before the game starts.
    std::ofstream(root / "cache") << "a file where the folder should be";
    auto& game = Start();
    OpenOptions(game);
    game.Click("btnShare");
    EXPECT_TRUE(share.Requests.empty());
    EXPECT_TRUE(Logged("Share result: NotShared"));
    EXPECT_EQ(game.engine.CurrentScene(), truco::UIView::SCENE_MAIN_MENU);
}

// The desktop sheet, with the player's choice and the outside programs replaced by recorders.
class DesktopShare : public ::testing::Test {
  protected:
    DesktopShare() {
        dir = fs::path(testing::TempDir()) /
              ("desktop-share-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        // The folder name holds spaces and a shell command substitution. If the path were ever
        // pasted into a shell command line, the command would run and leave a file named pwned,
        // which the copy test looks for.
        fs::create_directories(dir / "cache $(touch pwned)");
        request.File = dir / "cache $(touch pwned)" / "shared img.png";
        std::ofstream(request.File) << "png";
    }
    ~DesktopShare() override { fs::remove_all(dir); }

    // Runs one share with a fixed choice and returns what the callback reported. The result is
    // read as soon as the sheet's call returns, so these tests rely on the callback having run by
    // then.
    ShareResult Share(DesktopShareSheet::Choice choice, const std::string& copier) {
        DesktopShareSheet sheet([choice](const ShareRequest&) { return choice; },
                                [this](const fs::path& folder) {
                                    openedFolders.push_back(folder);
                                    return true;
                                },
                                [this](const std::string& text) {
                                    clipboard = text;
                                    return true;
                                });
        sheet.SetPictureCopier(copier);
        ShareResult result;
        sheet.Share(request, [&result](const ShareResult& r) { result = r; });
        return result;
    }

    // A program that writes each of its arguments on a line of its own.
    std::string Recorder() {
        // Quoting "$@" keeps each argument whole: a path with spaces fills one line, while a path
        // split on its spaces would fill several. The execute permission is needed because the
        // sheet starts the script as a program.
        fs::path program = dir / "copier";
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '"
                               << (dir / "args").string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        return program.string();
    }

    fs::path dir;
    ShareRequest request;
    std::vector<fs::path> openedFolders;
    std::string clipboard;
};

TEST_F(DesktopShare, OpensTheFolderOfThePicture) {
    ShareResult result = Share(DesktopShareSheet::Choice::OpenFolder, "");
    EXPECT_EQ(result.StatusName(), "Shared");
    EXPECT_EQ(result.Target, DesktopShareSheet::TARGET_FOLDER);
    ASSERT_EQ(openedFolders.size(), 1u);
    EXPECT_EQ(openedFolders[0], request.File.parent_path());
}

TEST_F(DesktopShare, CopiesThePictureWithTheFileAsOneArgument) {
    ShareResult result = Share(DesktopShareSheet::Choice::CopyPicture, Recorder());
    EXPECT_EQ(result.Status, ShareStatus::Shared);
    EXPECT_EQ(result.Target, DesktopShareSheet::TARGET_PICTURE);
    std::stringstream args;
    args << std::ifstream(dir / "args").rdbuf();
    // The whole argument list is compared, so an extra, missing or reordered argument fails too.
    EXPECT_EQ(args.str(),
              "-selection\nclipboard\n-t\nimage/png\n-i\n" + request.File.string() + "\n");
    // A relative path in a shell command would land in the working directory, hence the check
    // there as well as in the test's folder.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_TRUE(clipboard.empty());
}

TEST_F(DesktopShare, WithoutACopierThePathGoesToTheClipboard) {
    // Nothing creates this program, so starting it fails and the sheet falls back to the text
    // clipboard. The share still counts as done, and only the target tells the two outcomes apart.
    ShareResult result = Share(DesktopShareSheet::Choice::CopyPicture, (dir / "missing").string());
    EXPECT_EQ(result.Status, ShareStatus::Shared);
    EXPECT_EQ(result.Target, DesktopShareSheet::TARGET_PATH);
    EXPECT_EQ(clipboard, request.File.string());
}

TEST_F(DesktopShare, CancellingSharesNothing) {
    // The copier given here works, so the absence of its args file shows that it was not started.
    ShareResult result = Share(DesktopShareSheet::Choice::Cancel, Recorder());
    EXPECT_EQ(result.StatusName(), "NotShared");
    EXPECT_TRUE(openedFolders.empty());
    EXPECT_FALSE(fs::exists(dir / "args"));
}

}  // namespace
