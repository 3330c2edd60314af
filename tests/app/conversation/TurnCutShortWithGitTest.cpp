// A turn that the application's hard end cuts short, with the real file
// watcher, the real git history and an agent that is a shell script: the
// model goes in the middle of the turn, running nothing of the turn's end, and
// a new model opens the same project. Every wait for the agent is bounded.
#include "app/conversation/Conversation.hpp"
#include "app/conversation/PersistedChats.hpp"
#include "app/conversation/AgentTurns.hpp"
#include "app/model/EditHistory.hpp"
#include "kit/core/chat/ChatItem.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/TaskSleep.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptAgentModel.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VersionLines.hpp"
#include "tests/testing/VirtualTimerSource.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace zoetra {
namespace {

using Texts = std::vector<std::string>;

/// The agent writes its scene's motion, says so, and waits for a line on its
/// gate, which never comes.
constexpr const char* agentScript = R"(#!/bin/sh
tools=$(dirname "$0")
cat > /dev/null
printf 'export const motion = 1;\n' > scenes/intro/Motion.tsx
echo Wrote the motion.
read go < "$tools/gate"
echo Done.
)";

QCoro::Task<void> runToItsEnd(AgentTurns* turns, SessionScope scope, std::string text, std::string label)
{
    co_await turns->runTurn(std::move(scope), std::move(text), false, std::move(label));
}

/// The model of one run of the application on the project.
struct AppRun {
    AppRun(const std::filesystem::path& agent, const std::filesystem::path& project)
        : rig(agent, timers, InotifyFileWatcher::factory()), model(rig.model.get())
    {
        model->open(project, false);
        EXPECT_TRUE(test::waitUntil([this] { return model->editHistory().position().has_value(); }));
    }

    Texts chat(const std::string& key)
    {
        Texts texts;
        for (const ChatItem& item : model->conversation().chats().at(key))
            texts.push_back(std::string(kindName(item.kind)) + ": " + item.text);
        return texts;
    }
    /// The versions after "Project created", oldest first, as "source message @ scope: changed files".
    Texts versions()
    {
        Texts lines = test::versionLines(*model->editHistory().versions());
        lines.erase(lines.begin());
        return lines;
    }

    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    test::ScriptAgentModel rig;
    AppModel* model;
};

/// The person's message and the rows that arrived survive the hard end; the
/// next run shows the turn as ended by the stop, and the file the agent's
/// programs wrote is the agent's version, not a change made outside the app.
TEST(TurnCutShortWithGit, aTurnTheAppsHardEndCutShortKeepsItsRowsAndItsAgentsVersion)
{
    test::ProjectFixture project;
    test::TemporaryFolder tools;
    test::writeFile(tools.path() / "agent.sh", agentScript);
    std::filesystem::permissions(tools.path() / "agent.sh", std::filesystem::perms::owner_all);
    const std::filesystem::path gate = tools.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // Held open here, so that the agent's read waits for a line, not for a writer.
    const int held = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
    const std::filesystem::path log = PersistedChats::location(project.root());

    auto first = std::make_unique<AppRun>(tools.path() / "agent.sh", project.root());
    detach(runToItsEnd(&first->model->turns(), SessionScope::scene("intro"), "act", "Animate intro"));
    // What the window shows of the turn reaches the file while the turn runs.
    ASSERT_TRUE(test::waitUntil([&] {
        // The model's time passes while the test waits: the log's writes are spaced on it.
        first->timers->advance(ChatLogWriter::spacing / 5);
        const PersistedChats kept = readPersistedChats(project.root());
        const auto running = kept.runningTurns.find("scene:intro");
        return running != kept.runningTurns.end() && running->second.files == Texts{"scenes/intro/Motion.tsx"} &&
               kept.chats.contains("scene:intro") && kept.chats.at("scene:intro").size() == 2;
    })) << (std::filesystem::exists(log) ? test::readFile(log) : "no log");
    // The hard end: nothing of the turn's end runs. A write already under way lands.
    first.reset();
    QThreadPool::globalInstance()->waitForDone();

    AppRun second(tools.path() / "agent.sh", project.root());
    EXPECT_EQ(second.chat("scene:intro"),
              (Texts{"user: Animate intro", "assistant: Wrote the motion.",
                     "status: " + std::string(Conversation::endedByTheStop)}));
    EXPECT_EQ(second.versions(), (Texts{"agent Animate intro @ scene:intro: scenes/intro/Motion.tsx"}));
    EXPECT_TRUE(readPersistedChats(project.root()).runningTurns.empty()) << "the cut-short turn is told once";
    EXPECT_TRUE(readPersistedChats(project.root()).cutShortTurns.empty()) << "and recorded once";
    ::close(held);
}

} // namespace
} // namespace zoetra
