/*
 * Checks how the installation of the selected agent is kept up to date while searches overlap.
 * There are three ways to search: the detection at launch, a repeated search of all agents, and
 * another look for the selected one. The tests hold a search at a gate, start a newer one, then
 * release the older and check that its late result does not win. Whether the launch detection
 * counts as finished is followed separately from the installation, since a replaced search can
 * still settle the first without touching the second.
 */
#include "app/model/AgentAvailability.hpp"
#include "tests/testing/FakeAgentHarness.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using Names = std::set<std::string>;

/// The availability of the agents a `FakeAgents` installs: Claude Code and
/// Codex on offer, none installed at first, none chosen.
struct AvailabilityRig {
    // The order of the members matters. The choice is built from the settings and the fakes'
    // catalogue, and the availability from the choice, so each must come after what it uses and be
    // destroyed before it.
    test::FakeAgents fakes;
    InMemorySettingsStore settings;
    AgentChoice agents{settings, std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{}),
                       fakes.catalogue()};
    AgentAvailability availability{agents};
};

/// Waits for `search`, cancelled or not, then notes that it has ended.
QCoro::Task<void> noteEnd(QCoro::Task<void> search, bool* ended)
{
    // Only a cancellation is swallowed. Any other error leaves `ended` false, and the waiting test
    // then fails. The flag must outlive the task, which writes to it through the pointer.
    try {
        co_await std::move(search);
    } catch (const TaskCancelled&) {
    }
    *ended = true;
}

// Goes through the outcomes of an undisturbed launch detection. A chosen agent that is missing is
// not replaced by another installed one: with Codex chosen and only Claude Code present, there is
// no installation.
TEST(AgentAvailability, finishingTheLaunchDetectionTakesTheSelectedAgentsInstallation)
{
    struct Case {
        const char* name;
        std::vector<std::string> installed;
        std::optional<std::string> chosen;
        std::optional<AgentInstallation> installation;
        Names fired;
    };
    const Case cases[] = {
        {"the first installed without a choice", {"codex"}, std::nullopt, test::FakeAgents::installation("codex"),
         {"installationChanged", "detectionFinishedChanged"}},
        {"the chosen one", {"claude-code", "codex"}, "codex", test::FakeAgents::installation("codex"),
         {"installationChanged", "detectionFinishedChanged"}},
        {"the chosen one missing", {"claude-code"}, "codex", std::nullopt, {"detectionFinishedChanged"}},
        {"none installed", {}, std::nullopt, std::nullopt, {"detectionFinishedChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AvailabilityRig rig;
        rig.fakes.installed = c.installed;
        rig.agents.setSelectedID(c.chosen);
        // Made after the choice is set, so it records only what the detection itself signals.
        test::SignalLog log(rig.availability);
        EXPECT_FALSE(rig.availability.detectionFinished());

        EXPECT_FALSE(rig.availability.detection().isDone());
        test::runTask(rig.availability.detect());
        EXPECT_TRUE(rig.availability.detectionFinished());
        EXPECT_TRUE(rig.availability.detection().isDone()) << "work waiting for the detection goes on";
        EXPECT_EQ(rig.availability.installation(), c.installation);
        // A set shows which signals fired, not how often. Where the installation was none and
        // stays none, only the end of the detection is announced.
        EXPECT_EQ(log.fired(), c.fired);
    }
}

// Only a search that replaces a launch detection already under way may finish it; the same search
// made beforehand does not.
TEST(AgentAvailability, aSearchAgainDuringTheLaunchDetectionFinishesTheDetection)
{
    AvailabilityRig rig;
    rig.fakes.installed = {"claude-code"};
    test::runTask(rig.availability.redetect());
    EXPECT_EQ(rig.availability.installation(), test::FakeAgents::installation("claude-code"));
    EXPECT_FALSE(rig.availability.detectionFinished()) << "a search before the launch's finishes nothing";

    Completion<Done> gate;
    rig.fakes.detectionGate = gate;
    bool launchEnded = false;
    // QCoro tasks run at once up to their first wait, so the launch search already stands at the
    // gate when the next line removes it for later searches.
    auto launch = noteEnd(rig.availability.detect(), &launchEnded);
    rig.fakes.detectionGate.reset();
    // Changed while the launch search is held, so the result shows which search it came from:
    // Claude Code before, Codex now.
    rig.fakes.installed = {"codex"};

    test::runTask(rig.availability.redetect());
    EXPECT_TRUE(rig.availability.detectionFinished()) << "the replacing search finishes it";
    EXPECT_EQ(rig.availability.installation(), test::FakeAgents::installation("codex"));

    // Lets the replaced launch search run out. The checks after it repeat the earlier ones, to
    // show that its late end alters nothing.
    gate.resolve({});
    ASSERT_TRUE(test::waitUntil([&] { return launchEnded; }));
    EXPECT_TRUE(rig.availability.detectionFinished());
    EXPECT_EQ(rig.availability.installation(), test::FakeAgents::installation("codex"));
}

// Chains two replacements: the launch search by a full search, and that one by a look for Codex
// alone. The single look supplies the installation, but the detection is finished only when the
// full search ends.
TEST(AgentAvailability, aSearchAgainReplacedByALookForOneAgentStillFinishesTheDetection)
{
    AvailabilityRig rig;
    rig.agents.setSelectedID("codex");
    test::runTask(rig.availability.redetect()); // lists the agents, Codex missing
    // Starts a search that stops at the given gate, then takes the gate away so that searches
    // started later run freely. The inner lambda captures nothing and gets the task as a
    // parameter, so its coroutine does not depend on a closure that is already gone.
    const auto waitingSearch = [&](auto search, Completion<Done> gate) {
        rig.fakes.detectionGate = gate;
        auto running = [](QCoro::Task<void> task) -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (const TaskCancelled&) {
            }
        }(search());
        rig.fakes.detectionGate.reset();
        return running;
    };
    // The launch's search waits at its first agent; Search Again replaces it
    // and waits too; then the missing agent in use is looked for again, which
    // replaces Search Again before it ends.
    Completion<Done> launchGate;
    Completion<Done> againGate;
    auto launch = waitingSearch([&] { return rig.availability.detect(); }, launchGate);
    auto again = waitingSearch([&] { return rig.availability.redetect(); }, againGate);
    rig.fakes.installed = {"codex"};
    rig.availability.findSelectedAgain();
    ASSERT_TRUE(test::waitUntil([&] { return rig.availability.installation().has_value(); }));
    EXPECT_FALSE(rig.availability.detectionFinished()) << "no search of every agent has ended yet";

    // The newer full search is released while the launch search is still held, so the detection
    // can only have been finished by this one.
    againGate.resolve({});
    EXPECT_TRUE(test::waitUntil([&] { return rig.availability.detectionFinished(); }))
        << "the search of every agent ended, so the agents are no longer being looked for";
    launchGate.resolve({});
    // Both tasks are waited for before the test ends, as they use the rig, which is destroyed with
    // it.
    EXPECT_TRUE(test::waitUntil([&] { return launch.isReady() && again.isReady(); }));
    EXPECT_TRUE(rig.availability.detectionFinished());
    EXPECT_EQ(rig.availability.installation(), test::FakeAgents::installation("codex"));
}

// A search that has been replaced must neither overwrite the newer result nor send a signal, even
// when it ends last.
TEST(AgentAvailability, aSearchReplacedByANewerOneChangesNothing)
{
    AvailabilityRig rig;
    rig.agents.setSelectedID("codex");
    test::runTask(rig.availability.redetect());
    ASSERT_EQ(rig.availability.installation(), std::nullopt);

    // A search of every agent waits at its first agent; meanwhile Codex is
    // installed and looked for again, which replaces that search.
    Completion<Done> gate;
    rig.fakes.detectionGate = gate;
    bool olderEnded = false;
    auto older = noteEnd(rig.availability.redetect(), &olderEnded);
    rig.fakes.detectionGate.reset();
    rig.fakes.installed = {"codex"};
    rig.availability.findSelectedAgain();
    ASSERT_TRUE(test::waitUntil([&] { return rig.availability.installation().has_value(); }));
    EXPECT_EQ(rig.availability.installation(), test::FakeAgents::installation("codex"));

    // The older search goes on and would find Codex gone.
    rig.fakes.installed = {};
    // Started after Codex was found, so anything it records would come from the older search.
    test::SignalLog log(rig.availability);
    gate.resolve({});
    ASSERT_TRUE(test::waitUntil([&] { return olderEnded; }));
    EXPECT_EQ(rig.availability.installation(), test::FakeAgents::installation("codex"));
    EXPECT_EQ(log.fired(), Names{});
}

// Covers agents that are not custom. Codex is looked for again when it was missing, but once found
// it is kept without another look.
TEST(AgentAvailability, onlyACustomOrMissingAgentIsLookedForAgain)
{
    struct Case {
        const char* name;
        std::vector<std::string> installedAtSearch;
        std::optional<AgentInstallation> after;
    };
    const Case cases[] = {
        {"a missing agent installed since", {}, test::FakeAgents::installation("codex")},
        {"an agent found, then gone", {"codex"}, test::FakeAgents::installation("codex")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AvailabilityRig rig;
        rig.agents.setSelectedID("codex");
        rig.fakes.installed = c.installedAtSearch;
        test::runTask(rig.availability.redetect());
        // Turns the situation round after the search: a missing Codex is now installed, an
        // installed one is now gone. In the second case the old installation stays, which shows
        // that nobody looked.
        rig.fakes.installed = c.installedAtSearch.empty() ? std::vector<std::string>{"codex"}
                                                          : std::vector<std::string>{};
        rig.availability.findSelectedAgain(); // the fake agents answer at once
        EXPECT_EQ(rig.availability.installation(), c.after);
    }
}

// Changing the custom agent's program starts a new look for it, but only while that agent is the
// one in use.
TEST(AgentAvailability, theCustomAgentInUseIsLookedForAgainAsItsSetUpChanges)
{
    test::TemporaryFolder programs;
    const std::filesystem::path mine = programs.path() / "my-agent";
    test::writeFile(mine, "#!/bin/sh\n");
    // The file needs the right to be executed to pass as a program, and a newly written one does
    // not have it.
    std::filesystem::permissions(mine, std::filesystem::perms::owner_all);
    AvailabilityRig rig;
    rig.fakes.kinds = {"claude-code", "custom"};
    rig.fakes.installed = {"claude-code"};
    test::runTask(rig.availability.redetect());
    rig.agents.setSelectedID("custom");
    rig.availability.takeSelected();
    ASSERT_EQ(rig.availability.installation(), std::nullopt);

    // Changes only the program's path in a copy of the current set-up and stores it whole, so the
    // other settings keep their values.
    const auto setUp = [&](const std::filesystem::path& executable) {
        CustomAgentConfig custom = rig.agents.custom();
        custom.executable = executable.string();
        rig.agents.setCustom(std::move(custom));
    };
    const auto found = [&]() -> std::optional<std::filesystem::path> {
        const auto& installation = rig.availability.installation();
        return installation ? std::optional(installation->executable) : std::nullopt;
    };
    setUp(mine);
    EXPECT_TRUE(test::waitUntil([&] { return found() == mine; }));
    setUp(programs.path() / "gone");
    EXPECT_TRUE(test::waitUntil([&] { return !found(); }));

    rig.agents.setSelectedID("claude-code");
    rig.availability.takeSelected();
    setUp(mine); // the custom agent's search answers at once: its shell is known
    EXPECT_EQ(rig.availability.installation(), test::FakeAgents::installation("claude-code"))
        << "another agent in use ignores the custom set-up";
}

} // namespace
} // namespace zoetra
