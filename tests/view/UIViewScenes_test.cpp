#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

#include "view/UIViewTestKit.h"

namespace {

using shelltest::ShellTest;
using truco::UIView;

void CollectNames(const nlohmann::json& object, std::set<std::string>& names) {
    names.insert(object.at("name").get<std::string>());
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        CollectNames(child, names);
    }
}

std::set<std::string> NamesInSceneFile(int scene) {
    std::ifstream file(std::string(TRUCO_RESOURCES_DIR) + "/scenes/" + std::to_string(scene) +
                       ".json");
    nlohmann::json document = nlohmann::json::parse(file);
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
