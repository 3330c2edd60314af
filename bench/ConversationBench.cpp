// The conversation's own delays with real git and a custom agent that answers
// at once, on a small project: from Send to the agent's exec, from the agent's
// last line to the reply in the chat, and from Undo or Redo to the files
// changed on disk. Times are read from the wall clock on both sides of the
// process boundary (the agent script stamps them with `date +%s%N`).
#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptAgentModel.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

double nowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double stampMilliseconds(const std::filesystem::path& file)
{
    long long nanoseconds = 0;
    std::ifstream(file) >> nanoseconds;
    return static_cast<double>(nanoseconds) / 1e6;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "ConversationBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// The real model with real git over the fixture project, its agent a shell
/// script that stamps its start, edits a file, stamps its reply and says "Done.".
struct Conversation {
    Conversation()
    {
        application();
        const auto script = tools.path() / "agent.sh";
        test::writeFile(script, "#!/bin/sh\ndate +%s%N > '" + (tools.path() / "exec").string() +
                                    "'\ncat > /dev/null\necho \"edit $(date +%N)\" > note.txt\ndate +%s%N > '" +
                                    (tools.path() / "reply").string() + "'\necho Done.\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        rig = std::make_unique<test::ScriptAgentModel>(script);
        test::runTask(rig->model->agentAvailability().detect());
        rig->model->setChatScope(ChatScope::project);
        rig->model->open(project.root(), false);
        test::waitUntil([this] { return rig->model->editHistory().position().has_value(); });
    }

    AppModel& model() { return *rig->model; }
    std::size_t replies()
    {
        const auto& chats = model().conversation().chats();
        const auto chat = chats.find(model().currentScopeKey());
        return chat == chats.end() ? 0 : chat->second.size();
    }
    std::string note() { return test::readFile(project.root() / "note.txt"); }
    bool idle() { return model().conversation().busyScopes().empty() && model().editHistory().canUndo(); }

    test::ProjectFixture project;
    test::TemporaryFolder tools;
    std::unique_ptr<test::ScriptAgentModel> rig;
};

void BM_SendThenReply(benchmark::State& state)
{
    Conversation conversation;
    double toExec = 0, toReply = 0;
    for (auto _ : state) {
        const std::size_t before = conversation.replies();
        const double sent = nowMilliseconds();
        conversation.model().turns().send("Make it blue");
        test::waitUntil([&] { return conversation.replies() >= before + 2 && conversation.idle(); }, 20s);
        const double shown = nowMilliseconds();
        toExec += stampMilliseconds(conversation.tools.path() / "exec") - sent;
        toReply += shown - stampMilliseconds(conversation.tools.path() / "reply");
    }
    state.counters["send_to_exec_ms"] = toExec / static_cast<double>(state.iterations());
    state.counters["reply_shown_ms"] = toReply / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SendThenReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_UndoThenRedo(benchmark::State& state)
{
    Conversation conversation;
    conversation.model().turns().send("Make it blue");
    test::waitUntil([&] { return conversation.idle(); }, 20s);
    double undo = 0, redo = 0;
    for (auto _ : state) {
        const std::string edited = conversation.note();
        double started = nowMilliseconds();
        conversation.model().navigation().undo();
        test::waitUntil([&] { return conversation.note() != edited && conversation.model().editHistory().canRedo(); }, 20s);
        undo += nowMilliseconds() - started;
        started = nowMilliseconds();
        conversation.model().navigation().redo();
        test::waitUntil([&] { return conversation.note() == edited && conversation.model().editHistory().canUndo(); }, 20s);
        redo += nowMilliseconds() - started;
    }
    state.counters["undo_ms"] = undo / static_cast<double>(state.iterations());
    state.counters["redo_ms"] = redo / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
} // namespace zoetra
