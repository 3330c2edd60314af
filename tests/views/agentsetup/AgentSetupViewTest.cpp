// The Agent tab of the settings over the real application model: stand-in
// agents for detection, and small shell scripts as the custom agent its Test runs.
#include "app/views/agentsetup/AgentSetupRow.hpp"
#include "app/views/agentsetup/AgentSetupView.hpp"
#include "app/views/agentsetup/CustomAgentForm.hpp"
#include "app/views/agentsetup/ModelPicker.hpp"
#include "app/views/concerns/ModelViews.hpp"

#include "testing/ModelRig.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace zoetra {
namespace {

/// The pane in a window of its own over Claude Code (found), Codex (missing) and the custom agent.
class AgentSetupPane : public ::testing::Test {
protected:
    AgentSetupPane()
    {
        rig.agents.kinds = {"claude-code", "codex", "custom"};
        rig.agents.names = {{"claude-code", "Claude Code"}, {"codex", "Codex"}};
        rig.agents.installed = {"claude-code"};
        rig.agents.modelLists["claude-code"] = {{"opus", "Opus", std::nullopt, "Anthropic", {}}};
        pane.show();
    }
    void detect() { test::runTask(rig.model().agentAvailability().redetect()); }
    void click(const std::string& id)
    {
        AgentSetupRow* row = pane.row(id);
        ASSERT_NE(row, nullptr) << id;
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    }
    void typeExecutable(const std::string& text)
    {
        QLineEdit& field = pane.customForm().executableField();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Delete);
        QTest::keyClicks(&field, QString::fromStdString(text));
    }
    /// A shell script that the custom agent runs, with `body` after the interpreter line.
    std::string script(const std::string& name, const std::string& body) const
    {
        const auto path = scripts.path() / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }
    bool running() const { return pane.customForm().resultRunning(); }

    test::ModelRig rig;
    AgentSetupView pane{agentSetupConcerns(rig.model())};
    test::TemporaryFolder scripts;
};

TEST_F(AgentSetupPane, listsTheAgentsDetectionFoundAndShowsTheCurrentOnesModels)
{
    EXPECT_TRUE(pane.looking()) << "Looking for agents… until the first detection ends";
    EXPECT_EQ(pane.row("claude-code"), nullptr);
    EXPECT_TRUE(pane.customForm().isHidden());
    EXPECT_EQ(pane.modelPicker(), nullptr);

    detect();
    EXPECT_FALSE(pane.looking());
    AgentSetupRow& claude = *pane.row("claude-code");
    EXPECT_EQ(claude.detail(), "/fake/bin/claude-code \u00B7 1.0 (fake)");
    EXPECT_TRUE(claude.badged());
    EXPECT_TRUE(claude.isCurrent()) << "the selected agent, without a click";
    AgentSetupRow& codex = *pane.row("codex");
    EXPECT_EQ(codex.detail(), "Not detected");
    EXPECT_FALSE(codex.isEnabled());
    EXPECT_FALSE(codex.badged());
    EXPECT_EQ(pane.row("custom")->title(), "Custom CLI");
    EXPECT_EQ(pane.row("custom")->detail(), "Any command-line agent");
    ASSERT_NE(pane.modelPicker(), nullptr);
    EXPECT_EQ(pane.modelPicker()->agentID(), "claude-code");
    ASSERT_TRUE(test::waitUntil([&] { return pane.modelPicker()->rowTitles().contains("Opus"); }));
    test::screenshot(pane, "agent-settings-pane");

    click("codex");
    EXPECT_EQ(pane.current(), "claude-code") << "a missing agent takes no clicks";
    click("claude-code");
    EXPECT_EQ(rig.model().agents().selectedID(), "claude-code") << "the current agent's row applies it again";
}

TEST_F(AgentSetupPane, theCustomRowOpensItsFormBeforeItCanBeUsed)
{
    detect();
    click("custom");
    EXPECT_EQ(pane.current(), "custom");
    EXPECT_TRUE(pane.row("custom")->isCurrent());
    EXPECT_FALSE(pane.customForm().isHidden());
    EXPECT_EQ(pane.modelPicker(), nullptr) << "the custom agent has no model list";
    EXPECT_EQ(rig.model().agents().selectedID(), std::nullopt) << "no program yet: the agent does not change";
    EXPECT_FALSE(pane.customForm().testButton().isEnabled());
    QStringList fieldNames;
    for (QLineEdit* field : pane.customForm().findChildren<QLineEdit*>())
        fieldNames << field->accessibleName();
    for (const char* label : {"Name", "Executable", "Arguments"})
        EXPECT_EQ(fieldNames.count(label), 1) << "a screen reader reads the field " << label;
    EXPECT_EQ(pane.customForm().resultText(),
              "Working directory is the project; the environment is your login shell's.");

    typeExecutable("my-agent");
    EXPECT_EQ(rig.model().agents().custom().executable, "my-agent") << "every keystroke is stored";
    EXPECT_NE(rig.settings().data("agent.custom").value_or("").find("\"my-agent\""), std::string::npos)
        << "and stored";
    EXPECT_EQ(pane.row("custom")->detail(), "my-agent");
    EXPECT_TRUE(pane.customForm().testButton().isEnabled());

    QTest::keyClicks(&pane.customForm().nameField(), " two");
    EXPECT_EQ(rig.model().agents().custom().name, "Custom agent two");
    pane.customForm().promptOnStdinBox().click();
    EXPECT_FALSE(rig.model().agents().custom().promptOnStdin);
    EXPECT_EQ(CustomAgentForm::outputTitles(),
              (QStringList{"Plain text", "Claude stream-json", "Codex JSON", "OpenCode JSON"}));
    QComboBox& output = pane.customForm().outputPicker();
    output.setCurrentIndex(2);
    emit output.activated(2);
    EXPECT_EQ(rig.model().agents().custom().output, CustomAgentConfig::OutputFormat::codexJSON);

    rig.fileChooser->answers = {std::nullopt};
    pane.customForm().chooseButton().click();
    test::VirtualTimerSource::settle();
    EXPECT_EQ(rig.model().agents().custom().executable, "my-agent") << "a cancelled panel changes nothing";

    click("custom");
    EXPECT_EQ(rig.model().agents().selectedID(), "custom") << "with a program, the row switches the agent";
    test::screenshot(pane, "agent-settings-custom-form");
}

TEST_F(AgentSetupPane, testRunsTheCustomAgentOnceAndSaysWhatCameBack)
{
    detect();
    click("custom");
    const auto where = scripts.path() / "where";
    struct Case {
        const char* name;
        std::string executable;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"a reply", script("ok", "pwd > '" + where.string() + "'; echo OK"), "Replied: OK"},
        {"a long reply", script("long", "printf '" + std::string(100, 'y') + "\\n'"),
         "Replied: " + std::string(60, 'y')},
        {"no reply", script("quiet", "exit 0"), "No reply"},
        {"an error", script("failing", "echo OK; echo 'Not signed in' >&2; exit 1"), "Not signed in"},
        {"no such program", (scripts.path() / "missing-agent").string(),
         "Can't run " + (scripts.path() / "missing-agent").string()},
    };
    for (const auto& [name, executable, shown] : cases) {
        typeExecutable(executable);
        pane.customForm().testButton().click();
        ASSERT_TRUE(test::waitUntil([&] { return !running(); })) << name;
        EXPECT_EQ(pane.customForm().resultText().toStdString(), shown) << name;
    }
    std::string folder;
    std::ifstream(where) >> folder;
    EXPECT_TRUE(std::filesystem::path(folder).filename().string().starts_with("zoetra-agent-test-")) << folder;
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the scratch folder is removed";
}

TEST_F(AgentSetupPane, aRowClickDuringARunClearsItAndTheRunStillReports)
{
    detect();
    click("custom");
    const auto go = scripts.path() / "go";
    typeExecutable(script("waiting", "while [ ! -e '" + go.string() + "' ]; do /bin/sleep 0.05; done; echo late"));
    pane.customForm().testButton().click();
    ASSERT_TRUE(running());
    EXPECT_FALSE(pane.customForm().testButton().isEnabled()) << "one run at a time";
    click("custom");
    EXPECT_FALSE(running());
    EXPECT_EQ(pane.testResult(), std::nullopt);
    EXPECT_TRUE(pane.customForm().testButton().isEnabled());
    EXPECT_EQ(pane.customForm().resultText(),
              "Working directory is the project; the environment is your login shell's.");

    std::ofstream(go) << "go";
    ASSERT_TRUE(test::waitUntil([&] { return pane.testResult().has_value(); }));
    EXPECT_EQ(pane.customForm().resultText(), "Replied: late");
}

} // namespace
} // namespace zoetra
