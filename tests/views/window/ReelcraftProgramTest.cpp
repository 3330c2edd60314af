#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/Files.hpp"
#include "testing/ProgramRun.hpp"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace zoetra::reelcraftProgramTest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// The parent and the state of a live process, from /proc; none once it is gone.
struct ProcessStatus {
    pid_t parent = 0;
    char state = '?';
};

std::optional<ProcessStatus> status(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    // Read through the stream, which reports a process that ends meanwhile as
    // a failed read rather than throwing, as a read of its buffer would.
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(text.substr(close + 2));
    ProcessStatus found;
    rest >> found.state >> found.parent;
    return found;
}

/// Every live descendant of `root`.
std::set<pid_t> descendants(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        if (const auto found = status(pid); found && found->state != 'Z')
            parents[pid] = found->parent;
    }
    std::set<pid_t> found{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents)
            if (found.count(parent) && found.insert(pid).second)
                grew = true;
    }
    found.erase(root);
    return found;
}

bool alive(pid_t pid)
{
    const auto found = status(pid);
    return found && found->state != 'Z';
}

std::string gitLog(const fs::path& repository)
{
    const QString history = QString::fromStdString((repository / ".zoetra/history.git").string());
    return test::runProgram("/usr/bin/git", {"--git-dir", history, "log", "--format=%s"}, repository)
        .standardOutput.toStdString();
}

/// While it lives, orphans of the program come to this process rather than
/// to init, so that none escapes the count. At its end it ends and reaps every
/// one it adopted, so that the tests after it in this process see no zombie.
struct AdoptedOrphans {
    AdoptedOrphans() { adopting = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
    ~AdoptedOrphans()
    {
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        for (pid_t orphan : seen) {
            const auto found = status(orphan);
            if (!found || found->parent != ::getpid())
                continue;
            ::kill(orphan, SIGKILL);
            ::waitpid(orphan, nullptr, 0);
        }
    }
    bool adopting = false;
    std::set<pid_t> seen;
};

// The real program under the offscreen platform with a home of its own.
TEST(ReelcraftProgram, opensTheSampleAndEndsWithAllItStartedOnSigterm)
{
    AdoptedOrphans orphans;
    ASSERT_TRUE(orphans.adopting);
    test::TemporaryFolder home;
    test::writeFile(home.path() / ".config/reelcraft/settings.json", R"({"onboarding.completed": true})");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.path().string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home.path() / ".config").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ZOETRA_TEST_BINARY_DIR "/bin/reelcraft"), {});
    ASSERT_TRUE(program.waitForStarted());

    const fs::path sample = home.path() / "Documents/Reelcraft/Sample";
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(sample / "timeline.json"); }, 60s));
    ASSERT_TRUE(test::waitUntil([&] { return gitLog(sample).find("Project created") != std::string::npos; }, 60s));
    ASSERT_TRUE(test::waitUntil([&] {
        if (!fs::exists(sample / "scenes"))
            return false;
        for (const auto& scene : fs::directory_iterator(sample / "scenes"))
            if (!fs::exists(sample / ".zoetra/build" / (scene.path().filename().string() + ".mjs")))
                return false;
        return true;
    }, 120s)) << "every scene built";

    const pid_t pid = static_cast<pid_t>(program.processId());
    std::set<pid_t>& started = orphans.seen;
    started = descendants(pid);
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(test::waitUntil([&] {
        for (pid_t child : descendants(pid))
            started.insert(child); // children it starts while it shuts down count too
        return program.state() == QProcess::NotRunning;
    }, 60s));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(test::waitUntil([&] {
        return std::none_of(started.begin(), started.end(), alive);
    }, 20s)) << "a process the program started still runs";
    for (pid_t child : started)
        if (alive(child))
            ::kill(child, SIGKILL);
}

} // namespace
} // namespace zoetra::reelcraftProgramTest
