/*
 * Checks how the engine settles between software and GPU drawing: the decision itself, the reading
 * of the setting's text, and the search of a device folder for a GPU. Inputs and expected answers
 * are passed in directly or laid out in a temporary folder, so the results do not depend on the
 * graphics card of the machine.
 */
#include <gtest/gtest.h>

#ifdef TRUCO_HAVE_SDL_BACKEND

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/RendererChoice.h"

namespace {

using engine::RendererKind;

TEST(RendererChoice, SoftwareWhereThereIsNoGpuUnlessTheRendererIsNamed) {
    struct Case {
        RendererKind asked;
        bool gpu;
        const char* hint;
        bool software;
    };
    // In these rows an explicit Software or Gpu keeps its answer whatever the GPU flag and the
    // hint say, while Automatic follows them: the hint "software" wins although a GPU is there.
    const Case cases[] = {
        {RendererKind::Automatic, false, "", true},
        {RendererKind::Automatic, true, "", false},
        // A driver the player named through SDL_RENDER_DRIVER is SDL's to open.
        {RendererKind::Automatic, false, "opengl", false},
        {RendererKind::Automatic, true, "software", true},
        {RendererKind::Gpu, false, "", false},
        {RendererKind::Gpu, true, "software", false},
        {RendererKind::Software, true, "", true},
        {RendererKind::Software, true, "opengl", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::UseSoftwareRenderer(c.asked, c.gpu, c.hint), c.software)
            << "asked " << static_cast<int>(c.asked) << ", gpu " << c.gpu << ", hint \"" << c.hint
            << "\"";
    }
}

TEST(RendererChoice, ParsesTheThreeNamesOnly) {
    RendererKind kind = RendererKind::Gpu;
    EXPECT_TRUE(engine::ParseRendererKind("auto", kind));
    EXPECT_EQ(kind, RendererKind::Automatic);
    EXPECT_TRUE(engine::ParseRendererKind("software", kind));
    EXPECT_EQ(kind, RendererKind::Software);
    EXPECT_TRUE(engine::ParseRendererKind("gpu", kind));
    EXPECT_EQ(kind, RendererKind::Gpu);
    // kind still holds Gpu from the last accepted name. "GPU" shows that case matters, and "soft"
    // that a prefix is not enough.
    for (const char* wrong : {"", "GPU", "opengl", "soft"}) {
        EXPECT_FALSE(engine::ParseRendererKind(wrong, kind)) << wrong;
        EXPECT_EQ(kind, RendererKind::Gpu) << "a refused name leaves the choice as it was";
    }
}

TEST(RendererChoice, AGpuIsACardOrARenderNodeAmongTheDevices) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("truco-dri-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(root);
    struct Case {
        std::vector<std::string> entries;
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"by-path"}, false},
        {{"card0"}, true},
        {{"by-path", "renderD128"}, true},
    };
    for (const Case& c : cases) {
        // Emptied for each case, or an entry of the case before would count in this one.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        for (const std::string& entry : c.entries) {
            // An empty ordinary file is enough, since the entries here differ in nothing but their
            // names.
            std::ofstream(root / entry) << "";
        }
        EXPECT_EQ(engine::GpuPresent(root), c.gpu) << c.entries.size() << " entries";
    }
    std::filesystem::remove_all(root);
    EXPECT_FALSE(engine::GpuPresent(root)) << "no device folder at all";
}

}  // namespace

#endif
