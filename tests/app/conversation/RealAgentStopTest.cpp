// Stop with the real coding agents (Claude Code, Codex and OpenCode, installed
// into tests/npm by the install script) against a scripted model service: the
// agent's shell command leaves a loop in a session of its own writing a file,
// and waits. Stop ends the turn, and the loop with it, whichever way the
// agent runs its shell.
#include "tests/testing/RealAgentRig.hpp"

#include "kit/agents/AgentPermissions.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ScriptedStep;

std::uintmax_t sizeOf(const fs::path& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

class RealAgentStop : public ::testing::TestWithParam<test::NamedAgentProgram> {
protected:
    RealAgentStop() : rig(GetParam().program) {}

    test::RealAgentRig rig;
};

TEST_P(RealAgentStop, stopEndsTheLoopTheAgentsShellLeftInASessionOfItsOwn)
{
    ASSERT_FALSE(rig.executable().empty()) << "run scripts/install-deps.sh";
    ASSERT_TRUE(rig.launch());
    ASSERT_TRUE(rig.model().agentAvailability().installation()) << "the agent was not found on the PATH";
    rig.model().permissions().setApproveEverything(true);
    rig.service.script({
        {rig.shellCall("setsid sh -c 'while :; do echo . >> loop.txt; sleep 0.1; done' </dev/null >/dev/null 2>&1 & "
                          "sleep 600")},
        {ScriptedStep::say("Done.")},
    });
    const fs::path loop = rig.project.root() / "loop.txt";
    const std::string key = rig.model().currentScopeKey();
    rig.model().turns().send("Start the loop");
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(loop); }, test::realTurnLimit)) << "the loop never ran";

    rig.model().turns().stopAgent();
    ASSERT_TRUE(test::waitUntil([&] { return !rig.model().conversation().busyScopes().contains(key); }, 1min))
        << "the turn did not end";
    std::this_thread::sleep_for(500ms);
    const std::uintmax_t written = sizeOf(loop);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(sizeOf(loop), written) << "the loop the stopped turn left still writes";
}

INSTANTIATE_TEST_SUITE_P(Programs, RealAgentStop, ::testing::ValuesIn(test::everyAgentProgram),
                         [](const ::testing::TestParamInfo<test::NamedAgentProgram>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zoetra
