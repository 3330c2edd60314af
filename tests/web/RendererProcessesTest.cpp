#include "kit/web/RendererProcesses.hpp"

#include "testing/Files.hpp"
#include "testing/WaitUntil.hpp"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A stand-in for a browser's process tree, as Chromium's has it: a renderer
/// holding a few megabytes with its flag among its arguments; a zygote whose
/// child renderer wrote its title over its arguments (one text); a GPU
/// process; each started from a thread of the browser's own, as Chromium
/// starts some children from a launcher thread.
const QString browserTree = QStringLiteral(R"PY(
import subprocess, sys, threading, time
holding = "held = bytearray(8 << 20); import time; time.sleep(60)"
started = []
def start(arguments):
    started.append(subprocess.Popen(arguments))
start([sys.executable, "-c", holding, "--type=renderer"])
start(["bash", "-c", 'exec -a "chromium --type=render""er --lang=en" sleep 60 & wait', "--type=zygote"])
launcher = threading.Thread(target=start, args=([sys.executable, "-c", holding, "--type=gpu-process"],))
launcher.start()
launcher.join()
print(flush=True)
time.sleep(60)
)PY");

struct Process {
    Process(const QString& program, const QStringList& arguments)
    {
        process.start(program, arguments);
        process.waitForReadyRead(10000);
    }
    ~Process()
    {
        process.kill();
        process.waitForFinished();
    }
    std::int64_t pid() const { return process.processId(); }

    QProcess process;
};

std::vector<std::int64_t> sorted(std::vector<std::int64_t> pids)
{
    std::sort(pids.begin(), pids.end());
    return pids;
}

TEST(RendererProcesses, findsTheRenderersUnderABrowserOnlyAndReadsTheirMemory)
{
    Process browser(QStringLiteral("python3"), {QStringLiteral("-c"), browserTree});
    // A renderer of another browser, outside the tree.
    Process outsider(QStringLiteral("python3"),
                     {QStringLiteral("-c"), QStringLiteral("import time; print(flush=True); time.sleep(60)"),
                      QStringLiteral("--type=renderer")});
    ASSERT_TRUE(test::waitUntil([&] { return rendererProcesses::under(browser.pid()).size() == 2; }, 10s))
        << rendererProcesses::under(browser.pid()).size();
    const std::vector<std::int64_t> found = rendererProcesses::under(browser.pid());
    EXPECT_EQ(std::count(found.begin(), found.end(), outsider.pid()), 0);
    EXPECT_EQ(rendererProcesses::under(outsider.pid()), std::vector<std::int64_t>{}) << "its own tree holds none";
    EXPECT_EQ(rendererProcesses::under(0), std::vector<std::int64_t>{});

    const std::vector<std::int64_t> sizes = [&] {
        std::vector<std::int64_t> resident;
        for (const std::int64_t pid : found)
            resident.push_back(rendererProcesses::memoryOf(pid).value_or(rendererProcesses::Memory{}).resident);
        return sorted(resident);
    }();
    EXPECT_GT(sizes.back(), 8 << 20) << "the renderer holding its megabytes";
    const auto memory = rendererProcesses::memoryOf(browser.pid()).value_or(rendererProcesses::Memory{});
    EXPECT_GT(memory.data, 0);

    // A renderer that ends is no longer found (the zygote's, which its
    // zygote reaps), and one that is gone has no memory to read.
    const auto titled = std::find_if(found.begin(), found.end(), [](std::int64_t pid) {
        return test::readFile("/proc/" + std::to_string(pid) + "/cmdline").starts_with("chromium");
    });
    ASSERT_NE(titled, found.end());
    ::kill(static_cast<pid_t>(*titled), SIGKILL);
    ASSERT_TRUE(test::waitUntil([&] { return rendererProcesses::under(browser.pid()).size() == 1; }, 10s));
    const std::int64_t gone = outsider.pid();
    outsider.process.kill();
    outsider.process.waitForFinished();
    EXPECT_FALSE(rendererProcesses::memoryOf(gone));
}

} // namespace
} // namespace zoetra
