// The writes of a real coding agent's shell tool (Claude Code, Codex and
// OpenCode, installed into tests/npm by the install script, against a scripted
// model service) take the report road: the agents start their tools' shells
// with every inherited descriptor closed, and the shell gets its turn's report
// pipe back, at the number its environment names, before its first write.
#include "tests/testing/RealAgentRig.hpp"

#include "kit/agents/AgentPermissions.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::ScriptedReply;
using test::ScriptedStep;

class RealAgentWriteRoad : public ::testing::TestWithParam<test::NamedAgentProgram> {
protected:
    RealAgentWriteRoad() : rig(GetParam().program) {}
    test::RealAgentRig rig;
};

TEST_P(RealAgentWriteRoad, theShellToolsWritesReachTheTurnsReportPipe)
{
    ASSERT_FALSE(rig.executable().empty()) << "run scripts/install-deps.sh";
    ASSERT_TRUE(rig.launch());
    ASSERT_TRUE(rig.model().agentAvailability().installation()) << "the agent was not found on the PATH";
    rig.model().permissions().setApproveEverything(true);
    // After its writes, the shell notes what is at the pipe's number in
    // itself, and the pipe's identity as its environment names it.
    const std::string command =
        "mkdir -p road && for i in $(seq 50); do echo x > road/f$i; done && "
        "n=${ZOETRA_WRITE_REPORTS#*:} && n=${n%%:*} && stat -L -c %d:%i /proc/$$/fd/$n > road/found; "
        "echo ${ZOETRA_WRITE_REPORTS#*:*:} > road/named";
    rig.service.script({{rig.shellCall(command)}, {ScriptedStep::say("Done.")}});
    ASSERT_TRUE(rig.turn("Write the files"));
    const fs::path road = rig.project.root() / "road";
    ASSERT_TRUE(fs::exists(road / "f50"));
    const std::string named = test::readFile(road / "named");
    EXPECT_NE(named, "\n") << "the shell's environment names no report pipe";
    EXPECT_EQ(test::readFile(road / "found"), named) << "the shell had no report pipe";
}

INSTANTIATE_TEST_SUITE_P(Programs, RealAgentWriteRoad, ::testing::ValuesIn(test::everyAgentProgram),
                         [](const ::testing::TestParamInfo<test::NamedAgentProgram>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zoetra
