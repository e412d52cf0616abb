#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

#include "controller/GameController.h"
#include "controller/GameMultiTable.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::ShellTest;
using truco::UIView;

nlohmann::json ReadResource(const std::string& path) {
    std::ifstream file(std::string(TRUCO_RESOURCES_DIR) + "/" + path);
    return nlohmann::json::parse(file);
}

// An object that includes a template stands for the template, with the keys given beside the
// include in place of the template's own.
void CollectNames(const nlohmann::json& object, std::set<std::string>& names) {
    if (object.contains("include")) {
        nlohmann::json included =
            ReadResource("templates/" + object.at("include").get<std::string>() + ".json");
        for (const auto& [key, value] : object.items()) {
            if (key != "include") {
                included[key] = value;
            }
        }
        CollectNames(included, names);
        return;
    }
    names.insert(object.at("name").get<std::string>());
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        CollectNames(child, names);
    }
}

std::set<std::string> NamesInSceneFile(int scene) {
    nlohmann::json document = ReadResource("scenes/" + std::to_string(scene) + ".json");
    std::set<std::string> names;
    for (const auto& object : document.at("objects")) {
        CollectNames(object, names);
    }
    return names;
}

class SceneFiles : public ::testing::TestWithParam<int> {};

TEST_P(SceneFiles, HoldEveryObjectTheShellLooksUp) {
    int scene = GetParam();
    std::set<std::string> names = NamesInSceneFile(scene);
    for (std::string_view wanted : UIView::ShellObjectNames(scene)) {
        EXPECT_TRUE(names.count(std::string(wanted)) == 1)
            << "scene " << scene << " has no object named " << wanted;
    }
    EXPECT_TRUE(names.count("UIView") == 1) << "every scene brings the presentation instance";
    EXPECT_TRUE(names.count("SfxController") == 1) << "every scene brings the sound instance";
}

// Each scene is filled by one screen: none would leave it as the file has it, two would fill
// the same objects twice.
TEST_P(SceneFiles, AreFilledByExactlyOneScreen) {
    EXPECT_EQ(UIView::ScreensShowing(GetParam()), 1) << "scene " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Shell, SceneFiles, ::testing::Range(0, UIView::SCENE_COUNT));

// The multiplayer table is the single-player table: both scenes include one table, so every
// object the table looks up stands in both, and only the driver differs.
TEST(Tables, BothTablesHoldEveryObjectOfTheTable) {
    for (int scene : {UIView::SCENE_GAME_SINGLE, UIView::SCENE_GAME_MULT}) {
        const std::set<std::string> names = NamesInSceneFile(scene);
        for (std::string_view wanted : UIView::TableObjectNames()) {
            EXPECT_TRUE(names.count(std::string(wanted)) == 1)
                << "scene " << scene << " has no object named " << wanted;
        }
    }
}

TEST_F(ShellTest, TheMultiplayerSceneLoadsTheSharedTable) {
    auto& game = Start();
    game.Load(UIView::SCENE_GAME_MULT);
    EXPECT_EQ(game.View().CurrentScene, UIView::SCENE_GAME_MULT);
    EXPECT_EQ(game.TextOf("textBtnAgree"), truco::Translate::Accept());
    engine::GameObject* driver = game.engine.Find("GameController");
    ASSERT_NE(driver, nullptr) << "the table's buttons hand the multiplayer driver over";
    EXPECT_EQ(driver->GetBehaviour<truco::GameController>(), nullptr)
        << "the single-player driver stays out";
    EXPECT_NE(driver->GetBehaviour<truco::GameMultiTable>(), nullptr);
}

TEST(Screens, NoScreenFillsASceneOutsideTheGame) {
    for (int scene : {-1, UIView::SCENE_COUNT, 42}) {
        EXPECT_EQ(UIView::ScreensShowing(scene), 0) << "scene " << scene;
    }
}

// Every button, toggle and list of the shell's screens calls an operation the view registered,
// and the options panel has the animation states the view plays.
TEST_F(ShellTest, TheShellScreensCallOnlyOperationsThatExist) {
    auto& game = Start();
    for (int scene : {0, 2, 3, 4, 5, 7, 8, 9}) {
        game.Load(scene);
        game.engine.ForEachObject([&](engine::GameObject& o) {
            for (const std::string* operation :
                 {o.Button() ? &o.Button()->onClick : nullptr,
                  o.Toggle() ? &o.Toggle()->onValueChanged : nullptr,
                  o.Dropdown() ? &o.Dropdown()->onValueChanged : nullptr}) {
                if (operation != nullptr && !operation->empty()) {
                    EXPECT_TRUE(game.engine.Operations().Has(*operation))
                        << o.Path() << " in scene " << scene << " calls " << *operation;
                }
            }
        });
    }
    game.Load(0);
    for (const char* state : {"Gear_move", "Gear_move_b"}) {
        EXPECT_NE(game.Object("btnOptions").Animator()->State(state), nullptr) << state;
    }
    for (const char* state : {"Panel_menu_options", "Panel_menu_options_b"}) {
        EXPECT_NE(game.Object("imgPanelBtns").Animator()->State(state), nullptr) << state;
    }
}

}  // namespace
