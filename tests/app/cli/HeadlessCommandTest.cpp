#include "app/cli/HeadlessCommand.hpp"
#include "app/cli/UsageError.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(HeadlessCommand, renderAppliesOnlyWithFourArgumentsAfterTheFirstFlag)
{
    using HeadlessCommand::renderRequest;
    const QStringList complete{"reelcraft", "--render", "proj", "intro", "1.5", "out.png", "extra"};
    const auto request = renderRequest(complete);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->project, "proj");
    EXPECT_EQ(request->scene, "intro");
    EXPECT_EQ(request->seconds, 1.5);
    EXPECT_EQ(request->output, "out.png");

    EXPECT_FALSE(renderRequest({"reelcraft", "--render", "proj", "intro", "1.5"}));
    EXPECT_EQ(renderRequest({"reelcraft", "--render", "a", "b", "2", "--render", "p", "s", "1", "o"})->scene, "b");
    EXPECT_EQ(renderRequest({"reelcraft", "--render", "dir/", "s", "0", "o"})->project, "dir/");
    EXPECT_FALSE(renderRequest({"reelcraft", "--Render", "p", "s", "1", "o"}));
    // Only the first occurrence counts, with the arguments right after it.
    EXPECT_EQ(renderRequest({"reelcraft", "--render", "p", "s", "1", "--render"})->output, "--render");
    EXPECT_EQ(renderRequest({"reelcraft", "--render", "p", "--render", "1", "y"})->scene, "--render");
    EXPECT_FALSE(renderRequest({"reelcraft", "--render", "p", "s", "--render"}));
    // A time that is no number of seconds refuses the render rather than drawing time 0.
    for (const char* time : {"soon", "2,5", "-1"})
        EXPECT_THROW(renderRequest({"reelcraft", "--render", "p", "s", time, "o"}), UsageError) << time;
    // An incomplete render is no render, whatever its time.
    EXPECT_FALSE(renderRequest({"reelcraft", "--render", "p", "s", "soon"}));
}

} // namespace
} // namespace zoetra
