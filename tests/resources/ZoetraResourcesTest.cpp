#include "kit/resources/ZoetraResources.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

fs::path makeBundleIn(const fs::path& folder)
{
    const fs::path bundle = folder / ZoetraResources::bundleName;
    fs::create_directories(bundle / "Resources");
    return bundle;
}

TEST(ZoetraResources, firstCandidateHoldingABundleWinsAndMissingOnesAreSkipped)
{
    test::TemporaryFolder temp;
    const fs::path installed = temp.path() / "share" / "reelcraft";
    const fs::path buildTree = temp.path() / "build" / "share" / "reelcraft";
    const fs::path besideApp = temp.path() / "bin";
    const fs::path missing = temp.path() / "nowhere";
    fs::create_directories(installed);
    makeBundleIn(buildTree);
    makeBundleIn(besideApp);

    EXPECT_EQ(ZoetraResources::findBundle({missing, installed, buildTree, besideApp}),
              buildTree / ZoetraResources::bundleName);
    makeBundleIn(installed);
    EXPECT_EQ(ZoetraResources::findBundle({missing, installed, buildTree, besideApp}),
              installed / ZoetraResources::bundleName);
    EXPECT_EQ(ZoetraResources::findBundle({missing}), std::nullopt);
}

TEST(ZoetraResources, candidatesAreInstalledShareThenBuildTreeThenExecutableFolder)
{
    const auto candidates = ZoetraResources::candidateFolders();
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].filename(), "reelcraft");
    EXPECT_EQ(candidates[0].parent_path().filename(), "share");
    EXPECT_EQ(candidates[2], fs::read_symlink("/proc/self/exe").parent_path());
}

TEST(ZoetraResources, locationsArePureJoinsUnderTheRoot)
{
    const fs::path root = ZoetraResources::root();
    EXPECT_EQ(root.filename(), "Resources");
    EXPECT_EQ(root.parent_path().filename(), ZoetraResources::bundleName);
    EXPECT_EQ(ZoetraResources::guide(), ZoetraResources::guide());
    EXPECT_EQ(ZoetraResources::guide(), root / "guide");
    EXPECT_EQ(ZoetraResources::web(), root / "web");
    EXPECT_EQ(ZoetraResources::templates(), root / "Templates");
    EXPECT_EQ(ZoetraResources::esbuild(), root / "bin" / "esbuild");
    EXPECT_EQ(ZoetraResources::git(), root / "bin" / "git"); // returned whether or not a file is there
    EXPECT_EQ(ZoetraResources::beatThisModel(), root / "models" / "BeatThis.tensors");
    EXPECT_EQ(ZoetraResources::beatThisMel(), root / "models" / "beatthis-mel-513x128.f32");
}

} // namespace
} // namespace zoetra
