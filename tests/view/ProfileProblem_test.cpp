/*
 * Checks what the player sees when the profile file cannot be read or written. The tests work on
 * real files: one is damaged before the run starts, or the storage is pointed at a path that
 * cannot exist. They then follow the panel through its buttons and look at the file, the scene and
 * the next start. A later Start in the same test finds the files left on disk, so it shows what a
 * choice leaves behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "UIViewTestKit.h"
#include "engine/AtomicFile.h"
#include "engine/Key.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/ProfileProblemPanel.h"

namespace {

using shelltest::ShellTest;
namespace fs = std::filesystem;
using Panel = truco::ProfileProblemPanel;

class ProfileProblemTest : public ShellTest {
  protected:
    fs::path ProfileFile() const { return configDir / "profile" / "truco_zg1.dat"; }

    void DamageProfile() const {
        fs::create_directories(ProfileFile().parent_path());
        // Has to be written before Start for the run to meet it. The stream is a temporary, so it
        // is flushed and closed by the end of the statement.
        std::ofstream(ProfileFile(), std::ios::binary) << "not a profile at all";
    }

    static std::string Content(const fs::path& file) {
        // A file that is not there reads as an empty string, which fails the comparisons below
        // without stopping the test.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static bool PanelShown(const shelltest::GameRun& game) {
        // A scene may have no such panel at all, and that counts as not shown.
        const engine::GameObject* panel = game.engine.Find(Panel::PANEL);
        return panel != nullptr && panel->IsShown();
    }
};

TEST_F(ProfileProblemTest, ADamagedProfileIsSaidAndANewOneStartsWithTheOldFileKept) {
    DamageProfile();
    shelltest::GameRun& game = Start();
    ASSERT_TRUE(PanelShown(game)) << "the player is told at once";
    EXPECT_EQ(game.TextOf(std::string(Panel::TEXT)), truco::Translate::ProfileDamaged());
    EXPECT_TRUE(Logged("The profile cannot be read"));
    EXPECT_EQ(game.engine.FocusOrder().front()->Name(), Panel::NEW_PROFILE)
        << "the panel takes the keys";

    game.Click(std::string(Panel::NEW_PROFILE));
    game.Wait(0.5);
    EXPECT_FALSE(PanelShown(game));
    // The content is compared, not just the name, to prove that the old file was set aside whole.
    EXPECT_EQ(Content(ProfileFile().string() + ".damaged"), "not a profile at all");
    EXPECT_FALSE(truco::DataUser::Damage().has_value());

    game.Click("btnSingle");
    EXPECT_EQ(game.engine.CurrentScene(), truco::UIView::SCENE_GAME_SINGLE)
        << "the table opens on the new profile";

    shelltest::GameRun& later = Start();
    EXPECT_FALSE(PanelShown(later)) << "a later start does not fail the same way";
}

TEST_F(ProfileProblemTest, GoingBackLeavesTheDamagedFileAndKeepsTheTableShut) {
    DamageProfile();
    shelltest::GameRun& game = Start();
    ASSERT_TRUE(PanelShown(game));
    // The first Tab reaches the new-profile button, the second the one that goes back.
    game.screen.Press(engine::Key::Tab);
    game.screen.Press(engine::Key::Tab);
    ASSERT_EQ(game.engine.KeyFocus()->Name(), Panel::BACK);
    game.screen.Press(engine::Key::Enter);
    game.screen.StepFrame();
    EXPECT_FALSE(PanelShown(game));
    EXPECT_EQ(Content(ProfileFile()), "not a profile at all");

    game.Click("btnSingle");
    EXPECT_EQ(game.engine.CurrentScene(), truco::UIView::SCENE_MAIN_MENU)
        << "no dead table: the panel says why instead";
    EXPECT_TRUE(PanelShown(game));

    shelltest::GameRun& later = Start();
    EXPECT_TRUE(PanelShown(later)) << "nothing was chosen, so the next start asks again";
}

TEST_F(ProfileProblemTest, AProfileThatCannotBeSavedIsSaidOnce) {
    shelltest::GameRun& game = Start();
    EXPECT_FALSE(PanelShown(game));
    // A data folder below a plain file can never be made, not even by root.
    const fs::path blocker = root / "blocker";
    std::ofstream(blocker) << "x";
    // Switched only after a start without trouble, so the failure comes from the save below.
    truco::DataUser::SetStorage((blocker / "data").string(), engine::AtomicFile::Write);
    game.Load(truco::UIView::SCENE_GAME_SINGLE);
    truco::DataUser::Save(truco::DataUser::Load());  // as the end of a match saves its result
    EXPECT_FALSE(PanelShown(game)) << "the table goes on";

    // The failure is kept while the table is open and told when the main menu loads.
    game.Load(truco::UIView::SCENE_MAIN_MENU);
    ASSERT_TRUE(PanelShown(game));
    EXPECT_EQ(game.TextOf(std::string(Panel::TEXT)), truco::Translate::ProfileNotSaved());
    EXPECT_TRUE(Logged("The profile cannot be saved"));
    game.Click(std::string(Panel::OK));
    EXPECT_FALSE(PanelShown(game));

    game.Load(truco::UIView::SCENE_STATISTICS);
    game.Load(truco::UIView::SCENE_MAIN_MENU);
    EXPECT_FALSE(PanelShown(game)) << "said once";
}

}  // namespace
