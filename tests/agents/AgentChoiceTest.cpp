/*
 * Runs AgentChoice against small shell scripts that play the agent programs, in a temporary folder
 * whose bin is the whole PATH. A test installs the scripts it needs, builds a choice on the
 * fixture's shell and in-memory store, and lets detect() finish before loadModels(), because lists
 * load only for agents found installed. The scripts leave files behind, such as one line for each
 * counted run, so a test can tell which programs were started. The tests that destroy a choice in
 * mid-work hold a script at a named pipe to fix the moment.
 */
#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/ClaudeCodeHarness.hpp"
#include "kit/agents/CodexHarness.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::runTask;

/// Fake agents in a temporary PATH folder; the settings are in memory.
class AgentChoiceTest : public ::testing::Test {
protected:
    // root_ is declared before shell_, so its path exists when the environment is built from it.
    // SHELL names a file that is not there.
    AgentChoiceTest()
        : shell_(std::make_shared<ShellEnvironment>(
              ShellEnvironment::Environment{{"PATH", (root_.path() / "bin").string()},
                                            {"SHELL", (root_.path() / "no-shell").string()},
                                            {"CODEX_HOME", (root_.path() / "codex-home").string()}}))
    {
        fs::create_directories(root_.path() / "bin");
    }

    /// A program that reads its standard input to the end before it answers,
    /// as OpenCode does when its input is not a terminal: a probe or a list
    /// whose input were left open would hang until its time limit.
    void install(const std::string& name, const std::string& models = "") const
    {
        const auto path = root_.path() / "bin" / name;
        // The --version branch exits before the run is noted, so runs() does not count probes. The
        // models text stands between single quotes and must not contain one; its line breaks go
        // into the script as they are.
        std::ofstream(path) << "#!/bin/sh\ncat > /dev/null\nif [ \"$1\" = --version ]; then echo 1.0; exit 0; fi\n"
                            << "echo run >> \"" << (root_.path() / (name + ".runs")).string() << "\"\n"
                            << "printf '%s' '" << models << "'\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    /// A program that, run with `gatedArgument`, says so in "<name>.waiting"
    /// and goes on only once `openGate` is called.
    void installGated(const std::string& name, const std::string& gatedArgument) const
    {
        // The script makes its waiting file before it opens the pipe, so that file proves the
        // program has started and got this far. Opening the pipe for reading blocks until
        // openGate() opens the other end. gatedArgument is not quoted in the script and must be a
        // single word.
        const auto path = root_.path() / "bin" / name;
        ::mkfifo(gate().c_str(), 0600);
        std::ofstream(path) << "#!/bin/sh\nif [ \"$1\" = " << gatedArgument << " ]; then : > \""
                            << waiting(name).string() << "\"; read go < \"" << gate().string() << "\"; fi\n"
                            << "if [ \"$1\" = --version ]; then echo 1.0; exit 0; fi\nprintf 'a/b\\n'\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    fs::path gate() const { return root_.path() / "gate"; }
    fs::path waiting(const std::string& name) const { return root_.path() / (name + ".waiting"); }
    /// Blocks only until the waiting program has the gate open.
    void openGate() const { std::ofstream(gate()) << "go\n"; }

    // A program that was not run has no such file; the stream then fails to open and the count
    // stays 0.
    int runs(const std::string& name) const
    {
        std::ifstream file(root_.path() / (name + ".runs"));
        int count = 0;
        for (std::string line; std::getline(file, line);)
            ++count;
        return count;
    }

    // Must stay the first member: shell_ is built from its path, and it is destroyed after the
    // others.
    test::TemporaryFolder root_;
    std::shared_ptr<ShellEnvironment> shell_;
    InMemorySettingsStore store_;
};

TEST_F(AgentChoiceTest, FreshDefaults)
{
    AgentChoice choice(store_, shell_);
    EXPECT_EQ(choice.selectedID(), std::nullopt);
    EXPECT_EQ(choice.custom(), AgentChoice::defaultCustom());
    EXPECT_TRUE(choice.modelChoices().empty());
    EXPECT_EQ(choice.modelLabel("codex"), "Default model");
    EXPECT_EQ(choice.selected(), std::nullopt);
    EXPECT_EQ(choice.selectedHarness(), nullptr);
    std::vector<std::string> ids;
    for (const auto& harness : choice.harnesses())
        ids.push_back(harness->id());
    // Other tests index options() and harnesses() by this order, for example 2 for opencode and 3
    // for custom.
    EXPECT_EQ(ids, (std::vector<std::string>{"claude-code", "codex", "opencode", "custom"}));
}

// An installed agent is selected when no id is stored, a stored known id wins even if its program
// is missing, and an unknown id counts as none.
TEST_F(AgentChoiceTest, SelectionFollowsDetectionAndTheStoredId)
{
    install("opencode");
    AgentChoice choice(store_, shell_);
    runTask(choice.detect());
    ASSERT_EQ(choice.options().size(), 4u);
    EXPECT_FALSE(choice.options()[0].installation);
    ASSERT_TRUE(choice.options()[2].installation);
    EXPECT_EQ(choice.selected()->id(), "opencode");

    choice.setSelectedID("codex");
    EXPECT_EQ(store_.string("agent.selected"), "codex");
    EXPECT_EQ(choice.selected()->id(), "codex");
    EXPECT_FALSE(choice.selected()->installation);
    EXPECT_EQ(choice.selectedHarness()->id(), "codex");

    choice.setSelectedID("no-such-agent");
    EXPECT_EQ(choice.selected()->id(), "opencode");
    choice.setSelectedID(std::nullopt);
    EXPECT_EQ(store_.value("agent.selected"), std::nullopt);
}

TEST_F(AgentChoiceTest, OnlyTheCustomAgentSelectsNothing)
{
    install("my-agent");
    AgentChoice choice(store_, shell_);
    auto custom = AgentChoice::defaultCustom();
    custom.executable = "my-agent";
    // Set before detect(), which looks for the executable named here. The custom agent is found,
    // yet it is not selected on its own.
    choice.setCustom(custom);
    runTask(choice.detect());
    EXPECT_TRUE(choice.options()[3].installation);
    EXPECT_EQ(choice.selected(), std::nullopt);
    EXPECT_EQ(CustomAgentConfig::fromJSON(*store_.data("agent.custom")), custom);
}

TEST_F(AgentChoiceTest, StoredChoicesAreReadAndUnreadableOnesIgnored)
{
    store_.set("agent.selected", std::string("codex"));
    store_.set("agent.models", SettingsData{R"({"codex":{"model":"gpt-5"},"opencode":{}})"});
    // yaml is not an accepted output format, so the whole entry is dropped for the default; the
    // name X is not kept.
    store_.set("agent.custom",
               SettingsData{R"({"name":"X","executable":"x","arguments":"","output":"yaml","promptOnStdin":true})"});
    AgentChoice choice(store_, shell_);
    EXPECT_EQ(choice.selectedID(), "codex");
    EXPECT_EQ(choice.choice("codex"), (AgentModelChoice{"gpt-5", std::nullopt}));
    EXPECT_EQ(choice.custom(), AgentChoice::defaultCustom());
    // The stored model reaches the harness while the choice is being built, with no detect() or
    // setChoice().
    EXPECT_EQ(dynamic_cast<CodexHarness&>(*choice.harnesses()[1]).modelChoice().model, "gpt-5");

    store_.set("agent.models", SettingsData{R"({"codex":{"model":5}})"});
    EXPECT_TRUE(AgentChoice(store_, shell_).modelChoices().empty());
}

TEST_F(AgentChoiceTest, ModelLabelsAndChoicesFollowTheLoadedList)
{
    install("codex");
    fs::create_directories(root_.path() / "codex-home");
    std::ofstream(root_.path() / "codex-home" / "models_cache.json")
        << R"({"models":[{"slug":"m","display_name":"N","supported_reasoning_levels":[{"effort":"low"},{"effort":"high"}]}]})";
    AgentChoice choice(store_, shell_);
    choice.setChoice({"m", "high"}, "codex");
    // With no list loaded the label can only show the id; once loaded, the display name N takes
    // its place.
    EXPECT_EQ(choice.modelLabel("codex"), "m \xC2\xB7 high");
    runTask(choice.detect());
    runTask(choice.loadModels("codex"));
    EXPECT_EQ(choice.modelLabel("codex"), "N \xC2\xB7 high");
    // The loaded list gives m the levels low and high, so max is dropped and the model kept. A
    // model the list does not know cannot be checked, so its effort stays.
    choice.setChoice({"m", "max"}, "codex");
    EXPECT_EQ(choice.choice("codex"), (AgentModelChoice{"m", std::nullopt}));
    choice.setChoice({"unknown", "max"}, "codex");
    EXPECT_EQ(choice.choice("codex"), (AgentModelChoice{"unknown", "max"}));
    EXPECT_EQ(*store_.data("agent.models"), R"({"codex":{"effort":"max","model":"unknown"}})");
}

TEST_F(AgentChoiceTest, ModelListsLoadOnceAndOnlyForInstalledAgents)
{
    install("opencode", "a/b\nc/d\n");
    AgentChoice choice(store_, shell_);
    runTask(choice.detect());
    runTask(choice.loadModels("opencode"));
    // The list is already there, so the program is not run again; the --version probe of detect()
    // is not in the count of 1.
    runTask(choice.loadModels("opencode"));
    EXPECT_EQ(runs("opencode"), 1);
    EXPECT_EQ(choice.models().at("opencode").size(), 2u);
    runTask(choice.loadModels("codex"));
    EXPECT_FALSE(choice.models().contains("codex"));
    EXPECT_TRUE(choice.loadingModels().empty());
    runTask(choice.detect());
    EXPECT_TRUE(choice.models().empty());
}

TEST_F(AgentChoiceTest, ListsThatCompeteWithTurnsAreLoadedInPassingOnlyOnceAskedFor)
{
    install("claude");
    install("opencode", "a/b\n");
    AgentChoice choice(store_, shell_);
    runTask(choice.detect());
    EXPECT_EQ(choice.options().front().installation->version, "1.0") << "the probe read the end of its input";

    runTask(choice.loadModelsInPassing("claude-code"));
    EXPECT_TRUE(choice.models().contains("claude-code")) << "a fixed list starts no program";
    runTask(choice.loadModelsInPassing("opencode"));
    EXPECT_EQ(runs("opencode"), 0) << "`opencode models` would share OpenCode's first start with a turn";
    EXPECT_FALSE(choice.models().contains("opencode"));
    EXPECT_TRUE(choice.loadingModels().empty());

    runTask(choice.loadModels("opencode"));
    EXPECT_EQ(choice.models().at("opencode").size(), 1u);
    runTask(choice.loadModelsInPassing("opencode"));
    EXPECT_EQ(runs("opencode"), 1) << "a loaded list stays";
}

TEST_F(AgentChoiceTest, ChoiceDestroyedWhileDetectingEndsTheDetectionUntouched)
{
    installGated("claude", "--version");
    auto choice = std::make_unique<AgentChoice>(store_, shell_);
    auto detection = choice->detect();
    // The file shows that detect() is really suspended on a running program before the choice is
    // destroyed. The gate opens only afterwards, so the answer comes when there is no choice left
    // to take it.
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(waiting("claude")); }));
    choice.reset();
    openGate();
    EXPECT_THROW(runTask(std::move(detection)), TaskCancelled);
}

TEST_F(AgentChoiceTest, ChoiceDestroyedWhileLoadingModelsEndsTheLoadUntouched)
{
    installGated("opencode", "models");
    auto choice = std::make_unique<AgentChoice>(store_, shell_);
    runTask(choice->detect());
    auto loading = choice->loadModels("opencode");
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(waiting("opencode")); }));
    choice.reset();
    openGate();
    EXPECT_THROW(runTask(std::move(loading)), TaskCancelled);
}

TEST_F(AgentChoiceTest, QuickHarnessUsesALighterSetUp)
{
    install("claude");
    install("codex");
    fs::create_directories(root_.path() / "codex-home");
    std::ofstream(root_.path() / "codex-home" / "models_cache.json")
        << R"({"models":[{"slug":"m","supported_reasoning_levels":[{"effort":"low"}]}]})";
    AgentChoice choice(store_, shell_);
    runTask(choice.detect());
    EXPECT_EQ(choice.selected()->id(), "claude-code");
    struct Case {
        AgentModelChoice chosen, expected;
    };
    // opus gives way to sonnet at low effort, as does no choice at all, while haiku keeps even its
    // high effort.
    const Case claudeCases[] = {
        {{"opus", std::nullopt}, {"sonnet", "low"}},
        {{}, {"sonnet", "low"}},
        {{"haiku", "high"}, {"haiku", "high"}},
    };
    for (const auto& c : claudeCases) {
        choice.setChoice(c.chosen, "claude-code");
        const auto quick = choice.quickHarness();
        EXPECT_EQ(dynamic_cast<ClaudeCodeHarness&>(*quick).modelChoice(), c.expected);
    }
    choice.setSelectedID("codex");
    choice.setChoice({"m", "high"}, "codex");
    // Before its list is loaded, the levels of m are unknown and the choice passes unchanged;
    // afterwards low, the only level listed, replaces high.
    EXPECT_EQ(dynamic_cast<CodexHarness&>(*choice.quickHarness()).modelChoice(), (AgentModelChoice{"m", "high"}));
    runTask(choice.loadModels("codex"));
    EXPECT_EQ(dynamic_cast<CodexHarness&>(*choice.quickHarness()).modelChoice(), (AgentModelChoice{"m", "low"}));
}

TEST_F(AgentChoiceTest, ChangesAreAnnouncedOnlyWhenTheyChangeSomething)
{
    AgentChoice choice(store_, shell_);
    int selections = 0;
    QObject::connect(&choice, &AgentChoice::selectedIDChanged, [&] { ++selections; });
    choice.setSelectedID("codex");
    choice.setSelectedID("codex");
    EXPECT_EQ(selections, 1);
    // Removing the key directly leaves the choice still holding codex, so the next call changes
    // nothing in memory and shows only in the store.
    store_.remove("agent.selected");
    choice.setSelectedID("codex"); // written again all the same
    EXPECT_EQ(store_.string("agent.selected"), "codex");
}

} // namespace
} // namespace zoetra
