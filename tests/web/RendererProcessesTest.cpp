#include "kit/web/RendererProcesses.hpp"

#include <QProcess>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// A process in a process group of its own (it leads it), holding a few
/// megabytes, with `argument` on its command line.
struct GroupLeader {
    explicit GroupLeader(const QString& argument)
    {
        process.start(QStringLiteral("setsid"),
                      {QStringLiteral("python3"), QStringLiteral("-c"),
                       QStringLiteral("import sys, time; held = bytearray(8 << 20); print(flush=True); time.sleep(60)"),
                       argument});
        process.waitForReadyRead(10000);
    }
    ~GroupLeader()
    {
        process.kill();
        process.waitForFinished();
    }
    std::int64_t pid() const { return process.processId(); }

    QProcess process;
};

TEST(RendererProcesses, findsTheRenderersOfAGroupAndReadsTheirMemory)
{
    GroupLeader renderer(QStringLiteral("--type=renderer"));
    // A renderer forked by Chromium's zygote shows its title as one string.
    GroupLeader retitled(QStringLiteral("/usr/lib/chromium/chromium-headless-shell --type=renderer --headless=old"));
    GroupLeader other(QStringLiteral("--type=gpu-process"));
    EXPECT_EQ(rendererProcesses::inGroup(renderer.pid()), std::vector<std::int64_t>{renderer.pid()});
    EXPECT_EQ(rendererProcesses::inGroup(retitled.pid()), std::vector<std::int64_t>{retitled.pid()});
    EXPECT_EQ(rendererProcesses::inGroup(other.pid()), std::vector<std::int64_t>{});

    EXPECT_GT(rendererProcesses::residentBytes(renderer.pid()).value_or(0), 8 << 20);
    const std::int64_t gone = renderer.pid();
    renderer.process.kill();
    renderer.process.waitForFinished();
    EXPECT_EQ(rendererProcesses::residentBytes(gone), std::nullopt);
}

TEST(RendererProcesses, aGroupsRenderersAreLookedForAgainEveryFewCalls)
{
    GroupLeader renderer(QStringLiteral("--type=renderer"));
    rendererProcesses::GroupRenderers renderers(renderer.pid(), 3);
    const std::vector<std::int64_t> found{renderer.pid()};
    EXPECT_EQ(renderers(), found);
    renderer.process.kill();
    renderer.process.waitForFinished();
    EXPECT_EQ(renderers(), found) << "kept from the last look";
    EXPECT_EQ(renderers(), std::vector<std::int64_t>{}) << "the third call looks again";
}

} // namespace
} // namespace zoetra
