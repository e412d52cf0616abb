/*
 * Tests loading scenes from the demo data: the objects and their parts, the notice to listeners,
 * the replacement of the old scene, and what is left after a failed load. The failure tests first
 * load scene 0 and then a bad one, so they can show that scene 0 survives. A last test writes
 * small faulty scenes to a temporary folder and checks the reason given for each.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "EngineTestKit.h"
#include "engine/SceneError.h"

namespace {

using enginetest::EngineTest;

class SceneTest : public EngineTest {};

TEST_F(SceneTest, LoadsObjectsWithTheirPartsAndNotifiesAfterTheLoad) {
    std::vector<int> loaded;
    // Registered before the first load, or scene 0 would go unheard. The expected object depends
    // on the number passed in: textTitle belongs to scene 0 and Table to scene 1.
    engine.AddSceneLoadedListener([&](int scene) {
        // The scene is complete when its listeners hear of it.
        EXPECT_NE(engine.Find(scene == 0 ? "textTitle" : "Table"), nullptr);
        loaded.push_back(scene);
    });
    engine.LoadScene(0);
    EXPECT_EQ(loaded, std::vector<int>{0});
    EXPECT_EQ(engine.CurrentScene(), 0);

    engine::GameObject* title = engine.Find("textTitle");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->Text(), nullptr);
    EXPECT_EQ(title->Text()->value, "Engine demo");
    EXPECT_TRUE(title->Text()->bold);
    // The parent check compares pointers, so it must be the very object that Find returns. Path
    // joins the names from the top down with slashes.
    EXPECT_EQ(engine.Find("textBtnPlay")->Parent(), engine.Find("btnPlay"));
    EXPECT_EQ(engine.Find("textBtnPlay")->Path(), "btnPlay/textBtnPlay");
    EXPECT_FALSE(engine.Find("btnLocked")->Button()->interactable);
    EXPECT_EQ(engine.Find("Dropdown")->Dropdown()->Options().size(), 3u);
    EXPECT_EQ(engine.Find("Label")->Text()->value, "English");
    EXPECT_EQ(engine.Find("nothing of that name"), nullptr);

    engine.LoadScene(1);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
    EXPECT_EQ(engine.Find("textTitle"), nullptr) << "the old scene's objects are gone";
    EXPECT_NE(engine.Find("Table"), nullptr);
}

// One broken file of the demo data: the scene's number, and the fragments its error has to
// contain.
struct BadScene {
    int number;
    std::vector<std::string> mentions;
};

class SceneFailureTest : public EngineTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneFailureTest, NamesTheFileAndThePlaceAndKeepsTheCurrentScene) {
    // A good scene must be current first, or there would be nothing to keep when the second load
    // throws.
    engine.LoadScene(0);
    try {
        engine.LoadScene(GetParam().number);
        FAIL() << "scene " << GetParam().number << " loaded";
    } catch (const engine::SceneError& e) {
        std::string message = e.what();
        for (const auto& part : GetParam().mentions) {
            EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
    EXPECT_EQ(engine.CurrentScene(), 0);
    EXPECT_NE(engine.Find("textTitle"), nullptr);
    // A load that was put off would take effect in a step, so the current scene is checked again
    // after one.
    engine.Step(0.02);
    EXPECT_EQ(engine.CurrentScene(), 0) << "a failed load leaves nothing pending";
}

// The four files fail at different stages: opening the file, parsing the JSON, reading a value,
// and looking up a name that was not registered.
INSTANTIATE_TEST_SUITE_P(
    Files, SceneFailureTest,
    ::testing::Values(
        BadScene{9, {"scenes/9.json", "cannot open"}},
        BadScene{2, {"scenes/2.json", "line 5, column 3", "not valid JSON"}},
        BadScene{3, {"scenes/3.json", "object 'Panel/btnBad'", "image.color", "3 to 4 numbers"}},
        BadScene{5, {"scenes/5.json", "object 'Thing'", "NobodyRegisteredThis"}}));

TEST_F(SceneTest, MisspeltKeysAndBadAnimatorStatesAreErrors) {
    std::filesystem::path dir = testing::TempDir() + "/engine-scenes";
    std::filesystem::create_directories(dir / "scenes");
    struct Case {
        const char* content;
        const char* mention;
    };
    // In order: an unknown key, a missing name, a default state that is not in the list, keys
    // whose times run 1 then 0, and an unknown alignment.
    const Case cases[] = {
        {R"({"objects":[{"name":"a","imgae":{}}]})", "object 'a'.imgae: unknown key"},
        {R"({"objects":[{"size":[1,1]}]})", "every object needs a name"},
        {R"({"objects":[{"name":"a","animator":{"default":"Nope","states":[]}}]})",
         "names no state"},
        {R"({"objects":[{"name":"a","animator":{"states":[{"name":"s","tracks":[
            {"property":"position","keys":[{"time":1,"value":[0,0]},{"time":0,"value":[1,1]}]}]}]}}]})",
         "time order"},
        {R"({"objects":[{"name":"a","text":{"align":"middle"}}]})", "left, center or right"},
    };
    // A separate engine, because the fixture's own reads the demo data.
    engine::Engine other(dir);
    for (const auto& c : cases) {
        {
            // The inner block closes the stream, and so writes the content out, before LoadScene
            // reads the file.
            std::ofstream out(dir / "scenes" / "0.json");
            out << c.content;
        }
        try {
            other.LoadScene(0);
            // ADD_FAILURE does not return, unlike FAIL, so the remaining cases are still tried.
            ADD_FAILURE() << "loaded: " << c.content;
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
}

}  // namespace
