#include "kit/web/RendererProcesses.hpp"

#include "testing/Files.hpp"
#include "testing/WaitUntil.hpp"

#include <QProcess>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A process in a process group of its own (it leads it), holding a few
/// megabytes, with `argument` on its command line; or with its title written
/// over its arguments, as one text, as Chromium's renderers have it.
struct GroupLeader {
    explicit GroupLeader(const QString& argument, bool titled = false)
    {
        const QString program =
            QStringLiteral("import sys, time; held = bytearray(8 << 20); print(flush=True); time.sleep(60)");
        if (!titled) {
            process.start(QStringLiteral("setsid"), {QStringLiteral("python3"), QStringLiteral("-c"), program, argument});
            process.waitForReadyRead(10000);
            return;
        }
        const QString title = QStringLiteral("chromium ") + argument + QStringLiteral(" --lang=en");
        process.start(QStringLiteral("setsid"),
                      {QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("exec -a \"$1\" sleep 60"),
                       QStringLiteral("bash"), title});
        const std::string commandLine = "/proc/" + std::to_string(pid()) + "/cmdline";
        test::waitUntil([&] { return test::readFile(commandLine).starts_with(title.toStdString()); }, 10s);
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
    GroupLeader other(QStringLiteral("--type=gpu-process"));
    EXPECT_EQ(rendererProcesses::inGroup(renderer.pid()), std::vector<std::int64_t>{renderer.pid()});
    EXPECT_EQ(rendererProcesses::inGroup(other.pid()), std::vector<std::int64_t>{});
    GroupLeader titled(QStringLiteral("--type=renderer"), true);
    GroupLeader titledOther(QStringLiteral("--type=gpu-process"), true);
    EXPECT_EQ(rendererProcesses::inGroup(titled.pid()), std::vector<std::int64_t>{titled.pid()});
    EXPECT_EQ(rendererProcesses::inGroup(titledOther.pid()), std::vector<std::int64_t>{});

    const auto memory = rendererProcesses::memoryOf(renderer.pid()).value_or(rendererProcesses::Memory{});
    EXPECT_GT(memory.resident, 8 << 20);
    EXPECT_GT(memory.data, 8 << 20);
    const std::int64_t gone = renderer.pid();
    renderer.process.kill();
    renderer.process.waitForFinished();
    EXPECT_FALSE(rendererProcesses::memoryOf(gone));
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
