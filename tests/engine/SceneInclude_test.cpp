/*
 * Tests loading scene files that include templates, and the errors for files that are broken or
 * far too large. Each test writes its JSON into a folder of its own, and LoadError loads it as
 * scene 0 and turns the outcome into text, empty on success. The error tests then look for
 * fragments of the message: the file, the object or the line and column, and the reason.
 * Instantiate is checked as well, since it reads the same templates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "EngineTestKit.h"
#include "engine/SceneError.h"

namespace {

namespace fs = std::filesystem;

// A resources folder of its own: scenes and templates written by each test.
class SceneFilesTest : public ::testing::Test {
  protected:
    // The folder is named after the running test, so tests of this fixture do not see each other's
    // files even when run side by side. It is removed first because an aborted run may have left
    // files in it.
    SceneFilesTest()
        : dir(fs::path(testing::TempDir()) /
              ("scene-files-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()))) {
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
    }
    ~SceneFilesTest() override { fs::remove_all(dir); }

    void Write(const fs::path& relative, const std::string& content) {
        // Binary mode keeps line ends as written, so the line and column numbers expected in
        // errors hold on any platform. The stream closes when Write returns, so the content is on
        // disk before a load reads it.
        std::ofstream out(dir / relative, std::ios::binary);
        out << content;
    }
    // Keys are template names as an include gives them, without folder or ".json".
    void Templates(const std::map<std::string, std::string>& files) {
        for (const auto& [name, content] : files) {
            Write(fs::path("templates") / (name + ".json"), content);
        }
    }
    // The error of loading scene 0 with this content, or "" when it loads.
    std::string LoadError(const std::string& scene) {
        // Each call overwrites scene 0, so one test can try many scenes with the same engine.
        Write("scenes/0.json", scene);
        try {
            engine.LoadScene(0);
        } catch (const engine::SceneError& e) {
            return e.what();
        }
        return "";
    }

    // Declared before engine, whose initialiser reads it.
    fs::path dir;
    engine::Engine engine{dir};
};

TEST_F(SceneFilesTest, AnIncludedTemplateStandsInForTheObjectWithTheKeysGivenThere) {
    Templates({
        {"Seat", R"({"name":"Seat","size":[100,40],"position":[5,5],
                     "text":{"value":"seat"},
                     "children":[{"include":"Badge"}]})"},
        {"Badge", R"({"name":"Badge","size":[10,10],"image":{"color":[1,0,0,1]}})"},
    });
    ASSERT_EQ(LoadError(R"({"objects":[
        {"include":"Seat","name":"SeatLeft","position":[-300,0]},
        {"name":"Panel","children":[{"include":"Seat"}]}]})"),
              "");
    // The first include was renamed by its own "name" key, so it is found as SeatLeft and not as
    // Seat.
    engine::GameObject* left = engine.Find("SeatLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->rect.position.x, -300) << "the including file's keys win";
    EXPECT_FLOAT_EQ(left->rect.size.x, 100) << "the template's other keys stay";
    ASSERT_NE(left->Text(), nullptr);
    EXPECT_EQ(left->Text()->value, "seat");
    ASSERT_NE(left->FindChild("Badge"), nullptr) << "templates include templates";
    EXPECT_NE(left->FindChild("Badge")->Image(), nullptr);
    // "Seat" now means the copy under Panel. That include gave no keys, so it keeps the template's
    // name and its position of 5.
    ASSERT_NE(engine.Find("Seat"), nullptr);
    EXPECT_EQ(engine.Find("Seat")->Path(), "Panel/Seat");
    EXPECT_FLOAT_EQ(engine.Find("Seat")->rect.position.x, 5);

    // Copies made by the game include the same way.
    engine::GameObject& copy = engine.Instantiate("Seat", *engine.Find("Panel"));
    EXPECT_NE(copy.FindChild("Badge"), nullptr);
}

TEST_F(SceneFilesTest, BadIncludesNameTheFileAndThePlace) {
    Templates({
        {"Loop1", R"({"name":"a","children":[{"include":"Loop2"}]})"},
        {"Loop2", R"({"name":"b","children":[{"include":"Loop1"}]})"},
        {"Self", R"({"include":"Self"})"},
        {"Broken", R"({"name":"x","children":[{"name":"y","imgae":{}}]})"},
        {"Syntax", "{\"name\": \n ]"},
    });
    struct Case {
        std::string scene;
        std::vector<std::string> mentions;
    };
    // The loop error names Loop2.json, because that is where the include closing the circle
    // stands. For Broken, the scene's "name" replaces the template's "x", so the bad child is
    // 'b/y' within the template and the include is 'P/b' within the scene. Names such as
    // "../scenes/0" are refused as not being template names, so an include cannot lead out of the
    // templates folder that way.
    const Case cases[] = {
        {R"({"objects":[{"include":"Loop1"}]})",
         {"templates/Loop2.json", "includes itself", "Loop1 -> Loop2 -> Loop1"}},
        {R"({"objects":[{"name":"P","children":[{"include":"Self","name":"s"}]}]})",
         {"scenes/0.json", "object 'P/s'", "Self -> Self"}},
        {R"({"objects":[{"include":"Missing"}]})",
         {"scenes/0.json", "object 'include Missing'.include", "templates/Missing.json",
          "cannot open"}},
        {R"({"objects":[{"include":"../scenes/0"}]})", {"scenes/0.json", "name of a template"}},
        {R"({"objects":[{"include":7}]})", {"scenes/0.json", "name of a template"}},
        {R"({"objects":[{"name":"P","children":[{"include":"Broken","name":"b"}]}]})",
         {"templates/Broken.json", "(included from ", "scenes/0.json: object 'P/b'",
          "object 'b/y'.imgae: unknown key"}},
        {R"({"objects":[{"include":"Syntax"}]})",
         {"scenes/0.json", "templates/Syntax.json", "line 2, column 2", "not valid JSON"}},
        {R"({"objects":[{"include":"Broken","imgae":{}}]})", {"imgae: unknown key"}},
    };
    for (const auto& c : cases) {
        std::string error = LoadError(c.scene);
        // A fatal check: with an empty message, each fragment below would only fail again.
        ASSERT_FALSE(error.empty()) << c.scene;
        for (const auto& part : c.mentions) {
            EXPECT_NE(error.find(part), std::string::npos)
                << "missing '" << part << "' in " << error;
        }
    }
    // The templates are still on disk, so copies made at run time must meet the same refusals as a
    // scene load.
    EXPECT_THROW(engine.Instantiate("Loop1", engine.SceneRoot()), engine::SceneError);
    EXPECT_THROW(engine.Instantiate("../scenes/0", engine.SceneRoot()), engine::SceneError);
}

TEST_F(SceneFilesTest, IncludesCannotMultiplyWithoutBound) {
    // Each level includes the one below ten times: 10^8 objects if nothing stopped it.
    std::map<std::string, std::string> levels;
    // L0 to L7 each hold ten includes of the next level, so L0 alone would unfold to 10^8 leaves
    // of L8. No template includes itself here, so the check for loops cannot help and the limit on
    // the number of objects has to.
    for (int level = 0; level < 8; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i) {
            // The comma goes before each item but the first, since JSON allows none at the end of
            // a list.
            children += std::string(i == 0 ? "" : ",") + R"({"include":"L)" +
                        std::to_string(level + 1) + R"("})";
        }
        levels["L" + std::to_string(level)] = R"({"name":"n","children":[)" + children + "]}";
    }
    levels["L8"] = R"({"name":"leaf"})";
    Templates(levels);
    std::string error = LoadError(R"({"objects":[{"include":"L0"}]})");
    EXPECT_NE(error.find("more than 50000 objects"), std::string::npos) << error;
}

// Builds a scene with one chain of objects, n0 holding n1 holding n2 and so on. For 2 levels, open
// holds the starts of n0 and n1, and close holds "]}" twice.
std::string NestedChildren(int levels) {
    std::string open;
    std::string close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name":"n)" + std::to_string(i) + R"(","children":[)";
        close += "]}";
    }
    return R"({"objects":[)" + open + close + "]}";
}

TEST_F(SceneFilesTest, HostileFilesGetTheReadersOwnErrorsNamingFileAndPlace) {
    struct Case {
        std::string scene;
        std::vector<std::string> mentions;
    };
    // 1e390 and -1e400 lie beyond what a double can hold, about 1.8e308; column 40 is where the
    // minus sign stands. Of the 5000 brackets, the 101st is the first past the limit of 100. The
    // object chain has a limit of its own, 32 levels. The other numbers can be read but lie
    // outside the range of their key, and the error must name that key.
    const Case cases[] = {
        {"1e390", {"scenes/0.json", "line 1, column 1", "out of range"}},
        {"{\n \"objects\": [{\"name\": \"a\", \"rotation\": -1e400}]}",
         {"scenes/0.json", "line 2, column 40", "out of range"}},
        {std::string(5000, '['), {"scenes/0.json", "line 1, column 101", "deeper than 100"}},
        {NestedChildren(40), {"scenes/0.json", "object 'n0/n1/", "deeper than 32 levels"}},
        {R"({"objects":[{"name":"g","layout":{"direction":"grid","columns":2147483647}}]})",
         {"object 'g'.layout.columns", "between -100000 and 100000"}},
        {R"({"objects":[{"name":"g","layout":{"direction":"grid","columns":-2}}]})",
         {"object 'g'.layout.columns", "negative"}},
        {R"({"objects":[{"name":"big","size":[3e20,1]}]})",
         {"object 'big'.size", "between -100000 and 100000"}},
        {R"({"objects":[{"name":"t","text":{"value":"title","size":5000}}]})",
         {"object 't'.text.size", "at most 1000"}},
        {R"({"objects":[{"name":"t","text":{"value":"title","size":0}}]})",
         {"object 't'.text.size", "above 0"}},
        {R"({"objects":[{"name":"a","animator":{"states":[{"name":"s","tracks":7}]}}]})",
         {"object 'a'.animator.states[0].tracks", "list of tracks"}},
        {R"({"objects":[{"name":"a","audio":{"clip":18446744073709551615}}]})",
         {"object 'a'.audio.clip", "between"}},
    };
    for (const auto& c : cases) {
        std::string error = LoadError(c.scene);
        // The message is cut to 200 characters, as one of the scenes is 5000 brackets long.
        ASSERT_FALSE(error.empty()) << c.scene.substr(0, 200);
        for (const auto& part : c.mentions) {
            EXPECT_NE(error.find(part), std::string::npos)
                << "missing '" << part << "' in " << error;
        }
    }
    // The deepest nesting allowed still loads.
    EXPECT_EQ(LoadError(NestedChildren(32)), "");
}

}  // namespace
