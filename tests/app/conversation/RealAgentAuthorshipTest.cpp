// Two scene turns at once with the real coding agents (Claude Code, Codex and
// OpenCode, installed into tests/npm by the install script) against a scripted
// model service: the intro's agent writes a shared component with a shell
// command, which none of them reports as a file it wrote. Whichever turn ends
// first, the component goes to the intro's version, with the heads-up in the
// intro's chat alone.
#include "tests/testing/RealAgentRig.hpp"
#include "tests/testing/RunTask.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/support/TaskSleep.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::AgentProgram;
using test::ScriptedReply;
using test::ScriptedStep;
using Texts = std::vector<std::string>;

/// One agent program and how its model asks it to run a shell command.
struct ProgramCase {
    const char* name;
    AgentProgram program;
    std::function<ScriptedStep(const std::string& command)> shell;
};

void PrintTo(const ProgramCase& programCase, std::ostream* out) { *out << programCase.name; }

// Each shell call waits up to ten minutes: a loaded machine may take long to
// start the other turn, and a command still running when the agent stops
// waiting for it becomes a job of its own, left behind by the turn.
const ProgramCase programs[] = {
    {"ClaudeCode", AgentProgram::claudeCode,
     [](const std::string& command) {
         return ScriptedStep::call("Bash", JSONValue::object({{"command", command}, {"description", "Write"}, {"timeout", 600000}}));
     }},
    {"Codex", AgentProgram::codex,
     [](const std::string& command) {
         return ScriptedStep::call("exec_command", JSONValue::object({{"cmd", command}, {"yield_time_ms", 600000}}));
     }},
    {"OpenCode", AgentProgram::openCode,
     [](const std::string& command) {
         return ScriptedStep::call("bash", JSONValue::object({{"command", command}, {"description", "Write"}, {"timeout", 600000}}));
     }},
};

QCoro::Task<void> runToItsEnd(AgentTurns* turns, SessionScope scope, std::string label)
{
    co_await turns->runTurn(std::move(scope), "Animate this scene", false, std::move(label));
}

class RealAgentAuthorship : public ::testing::TestWithParam<ProgramCase> {
protected:
    RealAgentAuthorship() : rig(GetParam().program) {}
    ~RealAgentAuthorship() override
    {
        for (const auto& [scene, gate] : gates)
            ::close(gate);
    }

    void SetUp() override
    {
        ASSERT_FALSE(rig.executable().empty()) << "run scripts/install-deps.sh";
        rig.project.writeScenes({{"intro", 1000}, {"outro", 1000}});
        for (const char* scene : {"intro", "outro"}) {
            const fs::path gate = gates_.path() / scene;
            ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
            // Held open here, so that the agent's read waits for the line, not for a writer.
            gates[scene] = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
        }
        ASSERT_TRUE(rig.launch());
        ASSERT_TRUE(rig.model().agentAvailability().installation()) << "the agent was not found on the PATH";
        rig.model().permissions().setApproveEverything(true);
    }

    /// A command that writes with `writes`, then waits for the scene's gate.
    std::string waitingAfter(const std::string& writes, const std::string& scene) const
    {
        return writes + " && read go < '" + (gates_.path() / scene).string() + "'";
    }
    void start(const std::string& scene, const fs::path& written)
    {
        detach(runToItsEnd(&rig.model().turns(), SessionScope::scene(scene), "Animate " + scene));
        ASSERT_TRUE(test::waitUntil([&] { return fs::exists(rig.project.root() / written); }, test::realTurnLimit));
    }
    void finish(const std::string& scene)
    {
        ASSERT_EQ(::write(gates.at(scene), "go\n", 3), 3);
        ASSERT_TRUE(test::waitUntil(
            [&] { return !rig.model().conversation().busyScopes().contains("scene:" + scene); }, test::realTurnLimit));
    }
    /// The agent versions, oldest first, as "message @ scope: changed files".
    Texts agentVersions()
    {
        VersionHistory& history = *rig.model().editHistory().versions();
        const std::vector<Checkpoint> newestFirst = test::runTask(history.position("project")).versions;
        Texts texts;
        for (auto version = newestFirst.rbegin(); version != newestFirst.rend(); ++version) {
            if (version->source != Checkpoint::Source::agent)
                continue;
            std::string text = version->message + " @ " + version->scope.value_or("-") + ":";
            for (const std::string& file : test::runTask(history.changedFiles(version->id)))
                text += " " + file;
            texts.push_back(std::move(text));
        }
        return texts;
    }
    std::ptrdiff_t headsUpsIn(const std::string& scopeKey)
    {
        const std::vector<ChatItem>& chat = rig.model().conversation().chats().at(scopeKey);
        return std::count_if(chat.begin(), chat.end(),
                             [](const ChatItem& item) { return item.text == AgentTurns::sharedFilesHeadsUp; });
    }

    test::TemporaryFolder gates_;
    std::map<std::string, int> gates;
    test::RealAgentRig rig;
};

TEST_P(RealAgentAuthorship, aSharedFileWrittenByAShellCommandGoesToTheVersionOfTheTurnThatWroteIt)
{
    const ProgramCase& program = GetParam();
    std::ptrdiff_t runs = 0;
    for (const Texts& endingOrder : {Texts{"outro", "intro"}, Texts{"intro", "outro"}}) {
        ++runs;
        SCOPED_TRACE(endingOrder.front() + " ends first");
        const fs::path shared = "components/Shared-" + endingOrder.front() + ".tsx";
        // The intro's first request, the outro's, then each one's last, in the order they end.
        std::vector<ScriptedReply> replies{
            {program.shell(waitingAfter("mkdir -p components && printf 'export const Shared = 1;\\n' > " +
                                            shared.string() + " && printf 'export const a = 1;\\n' > scenes/intro/A-" +
                                            endingOrder.front() + ".tsx",
                                        "intro"))},
            {program.shell(waitingAfter("printf 'export const b = 1;\\n' > scenes/outro/B-" + endingOrder.front() +
                                            ".tsx",
                                        "outro"))},
            {ScriptedStep::say("Done.")},
            {ScriptedStep::say("Done.")},
        };
        rig.service.script(std::move(replies));
        const std::size_t before = agentVersions().size();
        start("intro", shared);
        start("outro", "scenes/outro/B-" + endingOrder.front() + ".tsx");
        for (const std::string& scene : endingOrder)
            finish(scene);

        Texts made = agentVersions();
        made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before));
        const std::map<std::string, std::string> expected{
            {"intro", "Animate intro @ scene:intro: " + shared.string() + " scenes/intro/A-" + endingOrder.front() + ".tsx"},
            {"outro", "Animate outro @ scene:outro: scenes/outro/B-" + endingOrder.front() + ".tsx"},
        };
        EXPECT_EQ(rig.model().editHistory().error(), std::nullopt);
        EXPECT_EQ(made, (Texts{expected.at(endingOrder[0]), expected.at(endingOrder[1])}));
        EXPECT_EQ(headsUpsIn("scene:intro"), runs);
        EXPECT_EQ(headsUpsIn("scene:outro"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RealAgentAuthorship, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zoetra
