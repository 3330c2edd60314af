/*
 * Keeps the agent settings pane in step with AgentChoice and passes the user's actions on to the
 * objects in Concerns. Changes to the options, the custom configuration, the detection state or
 * the selection all lead to refresh(), which reads everything anew and updates the rows, the form
 * and the Model section. A click goes through chooseRow(), which records the pane's own choice
 * before it may switch the application's agent. Test runs are detached coroutines that can outlive
 * the pane and report back through a guarded pointer.
 */
#include "app/views/agentsetup/AgentSetupView.hpp"

#include "kit/agents/AgentConnectionCheck.hpp"
#include "app/views/agentsetup/AgentSetupRow.hpp"
#include "app/views/agentsetup/CustomAgentForm.hpp"
#include "app/views/agentsetup/ModelPicker.hpp"
#include "app/conversation/AgentTurns.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/AgentSetup.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/Section.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int setupPickerHeight = 200;

/// Runs one Test and hands its outcome on, whatever became of the pane.
QCoro::Task<void> runAgentTest(QCoro::Task<AgentConnectionCheck::Outcome> check,
                               std::function<void(AgentConnectionCheck::Outcome)> finish)
{
    // The task and the callback are by-value parameters, so they live in the coroutine's own frame
    // and stay valid after the caller has returned or the pane is gone.
    AgentConnectionCheck::Outcome outcome = co_await std::move(check);
    finish(std::move(outcome));
}

QWidget* makeLookingLine()
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(8);
    auto* spinner = new Spinner;
    spinner->setInk(semantic::secondaryText());
    layout->addWidget(spinner);
    layout->addWidget(
        plainLabel(brand::systemFont(13), semantic::secondaryText(), QStringLiteral("Looking for agents\u2026")));
    layout->addStretch();
    return line;
}

} // namespace

// The child widgets are created without a parent; adding them to layouts that belong to this
// widget gives them one, and with it an owner.
AgentSetupView::AgentSetupView(Concerns concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), looking_(makeLookingLine()), rows_(new QVBoxLayout),
      form_(new CustomAgentForm(concerns.agents, concerns.agentSetup)),
      modelSection_(new Section(QStringLiteral("Model"), new QWidget, Section::window())),
      searchAgain_(new QPushButton(QStringLiteral("Search Again")))
{
    setFixedWidth(paneWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    auto* agents = new QVBoxLayout;
    agents->setSpacing(8);
    agents->addWidget(looking_);
    rows_->setSpacing(8);
    agents->addLayout(rows_);
    column->addLayout(agents);

    column->addWidget(form_);
    (new QVBoxLayout(modelSection_->content()))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(modelSection_);

    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(searchAgain_);
    searchLine->addStretch();
    column->addLayout(searchLine);
    column->addStretch();

    // Nothing waits for the search here: refresh() disables the button while AgentChoice reports
    // that it is detecting.
    connect(searchAgain_, &QPushButton::clicked, this, [this] { detach(concerns_.agentAvailability.redetect()); });
    connect(form_, &CustomAgentForm::testRequested, this, &AgentSetupView::test);
    AgentChoice& choice = concerns_.agents;
    // One braced list works because these signals share a single member pointer type; a signal
    // with other arguments would need its own connect().
    for (auto signal : {&AgentChoice::optionsChanged, &AgentChoice::customChanged, &AgentChoice::detectingChanged,
                        &AgentChoice::selectedIDChanged})
        connect(&choice, signal, this, &AgentSetupView::refresh);
    // The signals report later changes, so the first state has to be drawn explicitly.
    refresh();
}

std::optional<std::string> AgentSetupView::current() const
{
    return agentSetupPlan::current(choice_, concerns_.agents.selected());
}

AgentSetupRow* AgentSetupView::row(const std::string& harnessID) const
{
    const auto found = rowsByID_.find(harnessID);
    return found == rowsByID_.end() ? nullptr : found->second;
}

// isHidden() tells whether the line itself was hidden, whereas isVisible() would also be false
// whenever the pane is not on screen.
bool AgentSetupView::looking() const { return !looking_->isHidden(); }

// The picker outlives the times its section is hidden, so the section decides whether it is handed
// out.
ModelPicker* AgentSetupView::modelPicker() const { return modelSection_->isHidden() ? nullptr : picker_; }

void AgentSetupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const auto selected = concerns_.agents.selected();
    // A row that was clicked but could not be used is dropped here. Clicking the custom agent
    // before it has a program, for example, shows its form, but the next show event returns to the
    // selected agent.
    choice_ = selected ? std::optional(selected->id()) : std::nullopt;
    refresh();
}

void AgentSetupView::chooseRow(const std::string& harnessID)
{
    // The choice is set before useAgent() runs, so a refresh caused by a changed selection already
    // marks the clicked row.
    choice_ = harnessID;
    setTestResult(std::nullopt);
    if (agentSetupPlan::usable(harnessID, concerns_.agents.options(), concerns_.agents.custom()))
        concerns_.useAgent(harnessID);
    // An unusable agent changes nothing in AgentChoice and so causes no signal, which is why the
    // refresh is made directly.
    refresh();
}

void AgentSetupView::test()
{
    std::shared_ptr<const AgentHarness> harness;
    for (auto& candidate : concerns_.agents.harnesses())
        if (candidate->id() == "custom")
            harness = std::move(candidate);
    // Without a harness for the custom agent no run starts, and the previous result stays as it
    // was.
    if (!harness)
        return;
    // Running is set before the check starts; set afterwards, it could overwrite the result of a
    // check that ends at once.
    setTestResult(agentSetupPlan::test::Running{});
    // QPointer turns null when the pane is destroyed, so a run that ends later is dropped before
    // it touches any member.
    std::function<void(AgentConnectionCheck::Outcome)> finish = [pane = QPointer<AgentSetupView>(this)](
                                                                    AgentConnectionCheck::Outcome outcome) {
        if (pane)
            pane->setTestResult(agentSetupPlan::testResult(outcome, pane->concerns_.agents.custom().executable));
    };
    detach(runAgentTest(concerns_.agentSetup.checkConnection(std::move(harness), agentSetupPlan::testFolderPrefix),
                        std::move(finish)));
}

void AgentSetupView::setTestResult(std::optional<agentSetupPlan::TestResult> result)
{
    // Results pass through here so that the pane's copy and the form's display change together.
    testResult_ = std::move(result);
    form_->showTestResult(testResult_);
}

void AgentSetupView::refresh()
{
    const AgentChoice& choice = concerns_.agents;
    const auto& options = choice.options();
    const auto currentID = current();
    looking_->setVisible(options.empty());
    for (const auto& option : options) {
        // operator[] inserts a null pointer for a new id, and the reference lets the new row be
        // stored straight into the map. Later refreshes find that row and reuse it, so its click
        // is connected just once.
        AgentSetupRow*& row = rowsByID_[option.id()];
        if (!row) {
            row = new AgentSetupRow;
            rows_->addWidget(row);
            // The id is captured by value because the loop's option reference does not last until
            // the click.
            connect(row, &AgentSetupRow::clicked, this, [this, id = option.id()] { chooseRow(id); });
        }
        row->showOption(option, choice.custom(), currentID == option.id());
    }
    // An empty optional equals no string, so the form is hidden when nothing is current.
    form_->setVisible(currentID == "custom");
    const bool modelShown =
        currentID && *currentID != "custom" && agentSetupPlan::usable(*currentID, options, choice.custom());
    if (modelShown) {
        // The picker needs an agent id, so it is first built when there is a usable one.
        // Afterwards it is kept and pointed at another agent only if the id differs, which leaves
        // it undisturbed by unrelated refreshes.
        if (!picker_) {
            picker_ = new ModelPicker(concerns_.agents, *currentID, setupPickerHeight);
            modelSection_->content()->layout()->addWidget(picker_);
        } else if (picker_->agentID() != *currentID) {
            picker_->setAgentID(*currentID);
        }
    }
    modelSection_->setVisible(modelShown);
    searchAgain_->setEnabled(!choice.detecting());
}

} // namespace zoetra
