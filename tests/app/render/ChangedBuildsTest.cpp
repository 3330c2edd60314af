#include "app/render/ChangedBuilds.hpp"

#include "kit/core/io/FileReading.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/SceneBuilder.hpp"

#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::runTask;
using test::writeFile;

/// The real bundler, counting its builds; `afterBundling` runs once the
/// bundler has read the sources, before the build's result comes back.
class CountingBuilder : public SceneBuilding {
public:
    QCoro::Task<BuildResult> build(std::string sceneId, fs::path projectRoot) const override
    {
        ++builds;
        BuildResult result = co_await bundler.build(sceneId, projectRoot);
        if (afterBundling)
            std::exchange(afterBundling, {})();
        co_return result;
    }

    SceneBuilder bundler{ZoetraResources::esbuild()};
    mutable int builds = 0;
    mutable std::function<void()> afterBundling;
};

class ChangedBuildsTest : public ::testing::Test {
protected:
    ChangedBuildsTest()
    {
        project.root = folder.path();
        writeFile(folder.path() / "components/Badge.tsx", "export const badge = 'badge one';\n");
        writeFile(folder.path() / "assets/mark.svg", "<svg id='mark-one'/>");
        writeFile(folder.path() / "scenes/intro/Title.tsx",
                  "import mark from '../../assets/mark.svg';\nexport const title = 'title one' + mark;\n");
    }

    /// A build through the function under test; its errors.
    std::vector<std::string> render() { return runTask(build(project, "intro")); }
    std::string module() const { return readWholeFile(SceneBuilder::moduleOf("intro", folder.path())); }
    /// Renders until the builds stop, as an agent's repeated renders do; false if they never do.
    bool settle()
    {
        for (int round = 0; round < 4; ++round) {
            const int before = builder->builds;
            render();
            if (builder->builds == before)
                return true;
        }
        return false;
    }

    test::TemporaryFolder folder;
    Project project;
    std::shared_ptr<CountingBuilder> builder = std::make_shared<CountingBuilder>();
    FrameRenderer::SceneBuild build = buildingChangesOnly(builder);
};

TEST_F(ChangedBuildsTest, buildsAgainExactlyWhenSomethingTheBuildReadChanged)
{
    const fs::path root = folder.path();
    struct Case {
        const char* name;
        std::function<void()> change;
        bool builds;
        const char* moduleHolds;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false, "title one"},
        {"a file elsewhere in the project", [&] { writeFile(root / "notes.txt", "later"); }, false, "title one"},
        {"the scene's source",
         [&] {
             writeFile(root / "scenes/intro/Title.tsx",
                       "import mark from '../../assets/mark.svg';\nexport const title = 'title two' + mark;\n");
         },
         true, "title two"},
        {"a shared component", [&] { writeFile(root / "components/Badge.tsx", "export const badge = 'badge two';\n"); },
         true, "badge two"},
        {"an imported asset outside the scene", [&] { writeFile(root / "assets/mark.svg", "<svg id='mark-two'/>"); },
         true, "mark-two"},
        {"a new source in the scene's folder",
         [&] { writeFile(root / "scenes/intro/More.tsx", "export const more = 'more text';\n"); }, true, "more text"},
        {"the module removed", [&] { fs::remove(SceneBuilder::moduleOf("intro", root)); }, true, "title"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settle()) << c.name;
        c.change();
        const int before = builder->builds;
        EXPECT_TRUE(render().empty()) << c.name;
        EXPECT_EQ(builder->builds - before, c.builds ? 1 : 0) << c.name;
        EXPECT_NE(module().find(c.moduleHolds), std::string::npos) << c.name;
    }
}

TEST_F(ChangedBuildsTest, aSourceChangedWhileTheBundlerRanIsBuiltAgainByTheNextRender)
{
    ASSERT_TRUE(settle());
    writeFile(folder.path() / "scenes/intro/Title.tsx", "export const title = 'title two';\n");
    builder->afterBundling = [this] {
        writeFile(folder.path() / "scenes/intro/Title.tsx", "export const title = 'title six';\n");
    };
    render();
    EXPECT_EQ(module().find("title six"), std::string::npos) << "the bundler read the earlier text";
    const int before = builder->builds;
    render();
    EXPECT_EQ(builder->builds - before, 1);
    EXPECT_NE(module().find("title six"), std::string::npos);
}

TEST_F(ChangedBuildsTest, aFailingBuildRunsAndReportsEveryTime)
{
    ASSERT_TRUE(settle());
    writeFile(folder.path() / "scenes/intro/Title.tsx", "export const title = ;\n");
    for (int round = 1; round <= 3; ++round) {
        const int before = builder->builds;
        EXPECT_FALSE(render().empty()) << round;
        EXPECT_EQ(builder->builds - before, 1) << round;
    }
}

} // namespace
} // namespace zoetra
