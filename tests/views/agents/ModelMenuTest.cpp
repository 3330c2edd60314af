#include "app/views/agents/ModelMenu.hpp"
#include "app/views/agents/ModelMenuPlan.hpp"
#include "kit/agents/AgentChoice.hpp"

#include "testing/FakeAgentPrograms.hpp"
#include "testing/RunTask.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace plan = modelMenuPlan;

AgentModel model(std::string id, std::string name, std::optional<std::string> provider = std::nullopt,
                 std::vector<std::string> efforts = {})
{
    return {std::move(id), std::move(name), std::nullopt, std::move(provider), std::move(efforts)};
}

std::vector<std::string> titles(const std::vector<plan::Choice>& choices)
{
    std::vector<std::string> result;
    for (const auto& choice : choices)
        result.push_back(choice.title);
    return result;
}

plan::Inputs codexWith(std::vector<AgentModel> models, AgentModelChoice stored = {})
{
    return {"codex", "Codex", std::move(stored), std::move(models), "label"};
}

TEST(ModelMenuPlan, isHiddenWithoutAnAgentAndForTheCustomOne)
{
    EXPECT_FALSE(plan::plan({}).visible);
    EXPECT_FALSE(plan::plan({"custom", "Custom agent", {}, {}, "Default model"}).visible);
    const auto shown = plan::plan(codexWith({}));
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.help, "The model Codex runs for your next message");
    EXPECT_EQ(titles(shown.models), std::vector<std::string>{"Default"}) << "nothing loaded yet";
    EXPECT_TRUE(shown.models[0].checked);
}

TEST(ModelMenuPlan, listsModelsFlatWhenFewerThanTwoProvidersAreNamed)
{
    for (const auto& provider : {std::optional<std::string>(), std::optional<std::string>("openai")}) {
        const auto shown = plan::plan(codexWith({model("z", "Zed", provider), model("a", "Ay")}, {"a", {}}));
        EXPECT_EQ(titles(shown.models), (std::vector<std::string>{"Default", "Zed", "Ay"}));
        EXPECT_TRUE(shown.providers.empty());
        EXPECT_TRUE(shown.models[2].checked);
        EXPECT_EQ(shown.models[2].value, "a");
    }
}

TEST(ModelMenuPlan, groupsProvidersIntoSubmenusInScalarOrderWithTheUnnamedFirst)
{
    const auto shown = plan::plan(codexWith({model("b/1", "b one", "b"), model("A/1", "A one", "A"),
                                             model("loose", "Loose"), model("C/1", "C one", "C"),
                                             model("b/2", "b two", "b")}));
    EXPECT_EQ(titles(shown.models), std::vector<std::string>{"Default"});
    std::vector<std::string> order;
    for (const auto& menu : shown.providers)
        order.push_back(menu.title);
    EXPECT_EQ(order, (std::vector<std::string>{"", "A", "C", "b"}));
    EXPECT_EQ(titles(shown.providers[3].models), (std::vector<std::string>{"b one", "b two"})) << "list order kept";
}

TEST(ModelMenuPlan, offersTheStoredModelsEffortsCapitalized)
{
    const std::vector<AgentModel> models = {model("m", "Model M", std::nullopt, {"low", "high", "x-high"})};
    const auto shown = plan::plan(codexWith(models, {"m", "high"}));
    EXPECT_EQ(titles(shown.efforts), (std::vector<std::string>{"Default", "Low", "High", "X-High"}));
    EXPECT_TRUE(shown.efforts[2].checked);
    EXPECT_EQ(shown.efforts[2].value, "high");
    EXPECT_TRUE(plan::plan(codexWith(models, {std::nullopt, "high"})).efforts.empty()) << "no model stored";
    EXPECT_TRUE(plan::plan(codexWith(models, {"other", std::nullopt})).efforts.empty()) << "model not held";

    EXPECT_EQ(plan::pickingEffort({"m", std::nullopt}, "high"), (AgentModelChoice{"m", "high"}));
    EXPECT_EQ(plan::pickingModel({"m", "high"}, std::nullopt), (AgentModelChoice{std::nullopt, "high"}));
}

QAction* actionTitled(const QList<QAction*>& actions, const QString& title, int occurrence = 0)
{
    for (QAction* action : actions)
        if (action->text() == title && occurrence-- == 0)
            return action;
    return nullptr;
}

QStringList titlesOf(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* action : actions)
        result << (action->isSeparator() ? QStringLiteral("—") + action->text() : action->text());
    return result;
}

/// The menu in a composer, over a real AgentChoice that finds fake agents.
class ModelMenuInComposer : public ::testing::Test {
protected:
    void build()
    {
        choice_ = std::make_unique<AgentChoice>(settings_, programs_.shell());
        menu_ = new ModelMenu(*choice_);
        new QHBoxLayout(&composer_);
        composer_.layout()->addWidget(menu_);
        composer_.show();
    }

    test::FakeAgentPrograms programs_;
    InMemorySettingsStore settings_;
    std::unique_ptr<AgentChoice> choice_;
    QWidget composer_;
    ModelMenu* menu_ = nullptr;
};

TEST_F(ModelMenuInComposer, takesNoRoomWithoutAnAgentOrWithTheCustomOne)
{
    programs_.install("my-agent");
    build();
    EXPECT_TRUE(menu_->isHidden());
    auto custom = AgentChoice::defaultCustom();
    custom.executable = "my-agent";
    choice_->setCustom(custom);
    choice_->setSelectedID("custom");
    test::runTask(choice_->detect());
    EXPECT_EQ(choice_->selected()->id(), "custom");
    EXPECT_TRUE(menu_->isHidden());
}

TEST_F(ModelMenuInComposer, changesModelAndEffortThroughTheAgentChoice)
{
    programs_.install("codex");
    programs_.writeCodexModels(R"({"models":[{"slug":"m","display_name":"Model M",)"
                               R"("supported_reasoning_levels":[{"effort":"low"},{"effort":"high"}]}]})");
    settings_.set("agent.models", SettingsData{R"({"codex":{"model":"m"}})"});
    build();
    test::runTask(choice_->detect());
    ASSERT_TRUE(menu_->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return choice_->models().contains("codex"); })) << "loaded when shown";
    EXPECT_EQ(menu_->toolTip(), "The model Codex runs for your next message");

    QMenu& menu = *menu_->menu();
    EXPECT_EQ(titlesOf(menu.actions()),
              (QStringList{"—Model", "Default", "Model M", "—Thinking", "Default", "Low", "High", "—", "Agent Settings\u2026"}));
    EXPECT_TRUE(actionTitled(menu.actions(), "Model M")->isChecked());

    actionTitled(menu.actions(), "High")->trigger();
    EXPECT_EQ(choice_->choice("codex"), (AgentModelChoice{"m", "high"}));
    EXPECT_EQ(menu_->plan().label, "Model M \xC2\xB7 high");
    EXPECT_TRUE(actionTitled(menu_->menu()->actions(), "High")->isChecked());
    actionTitled(menu_->menu()->actions(), "High")->trigger();
    EXPECT_TRUE(actionTitled(menu_->menu()->actions(), "High")->isChecked()) << "choosing it again keeps it";

    menu_->menu()->popup(menu_->mapToGlobal(QPoint(0, menu_->height())));
    ASSERT_TRUE(test::waitUntil([&] { return menu_->menu()->isVisible(); }));
    const QImage open = test::screenshot(*menu_->menu(), "model-menu-open");
    // What is drawn in the indicator column before an entry's title.
    const auto markedPixelsBeside = [&](const QString& title, int occurrence) {
        const QRect row = menu_->menu()->actionGeometry(actionTitled(menu_->menu()->actions(), title, occurrence));
        const int background = open.pixelColor(row.center().x() + row.width() / 4, row.center().y()).lightness();
        int marked = 0;
        for (int y = row.top() + 2; y <= row.bottom() - 2; ++y)
            for (int x = row.left() + 4; x < row.left() + 24; ++x)
                marked += std::abs(open.pixelColor(x, y).lightness() - background) > 24;
        return marked;
    };
    EXPECT_GT(markedPixelsBeside("High", 0), 5) << "the current effort carries a check mark";
    EXPECT_EQ(markedPixelsBeside("Low", 0), 0) << "the others carry nothing, not an empty box";
    EXPECT_EQ(markedPixelsBeside("Default", 1), 0);
    composer_.resize(composer_.sizeHint());
    test::screenshot(composer_, "model-menu-label");
    menu_->menu()->hide();

    actionTitled(menu_->menu()->actions(), "Default")->trigger();
    EXPECT_EQ(choice_->choice("codex"), (AgentModelChoice{std::nullopt, "high"})) << "the effort stays";
    EXPECT_EQ(menu_->plan().label, "Default model");
    EXPECT_EQ(actionTitled(menu_->menu()->actions(), "Thinking"), nullptr) << "no Thinking without a model";

    QSignalSpy settingsRequests(menu_, &ModelMenu::settingsRequested);
    actionTitled(menu_->menu()->actions(), "Agent Settings\u2026")->trigger();
    EXPECT_EQ(settingsRequests.count(), 1);
}

TEST_F(ModelMenuInComposer, showsProvidersAsSubmenusAndFollowsTheSelectedAgent)
{
    programs_.install("codex");
    programs_.install("opencode", "b/x\nA/y\nC/z\n");
    build();
    test::runTask(choice_->detect());
    EXPECT_EQ(menu_->plan().help, "The model Codex runs for your next message");
    choice_->setSelectedID("opencode");
    EXPECT_EQ(menu_->plan().help, "The model OpenCode runs for your next message") << "follows at once";
    EXPECT_FALSE(choice_->loadingModels().contains("opencode")) << "OpenCode's list waits until the menu opens";
    menu_->menu()->popup(menu_->mapToGlobal(QPoint(0, menu_->height())));
    ASSERT_TRUE(test::waitUntil([&] { return choice_->models().contains("opencode"); }));
    menu_->menu()->hide();
    QStringList submenus;
    for (QAction* action : menu_->menu()->actions())
        if (action->menu())
            submenus << action->text();
    EXPECT_EQ(submenus, (QStringList{"A", "C", "b"}));
    actionTitled(actionTitled(menu_->menu()->actions(), "C")->menu()->actions(), "z")->trigger();
    EXPECT_EQ(choice_->choice("opencode").model, "C/z");
    EXPECT_EQ(menu_->plan().label, "z");
}

} // namespace
} // namespace zoetra
