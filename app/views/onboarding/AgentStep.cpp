/*
 * Lays out the agent cards and keeps the chosen agent id. All changes run through showOptions,
 * which rebuilds the visible state from the agents' options, the custom set-up and agentID_: the
 * constructor calls it once, then the model's signals and setAgentID do. A click travels from the
 * card's chosen() to setAgentID, which refreshes the cards and announces the new id. An empty
 * option list stands for a search still under way.
 */
#include "app/views/onboarding/AgentStep.hpp"

#include "app/model/AgentAvailability.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/LinuxWording.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/onboarding/AgentCard.hpp"
#include "app/views/onboarding/AgentCardPlan.hpp"
#include "app/views/onboarding/CustomAgentFields.hpp"
#include "app/views/onboarding/StepHeader.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

QWidget* makeSearchingRow()
{
    auto* row = new QWidget;
    row->setFixedHeight(220);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(10);
    layout->addStretch();
    auto* spinner = new Spinner;
    spinner->setInk(brand::withOpacity(Qt::white, 0.6));
    layout->addWidget(spinner);
    auto* text = new QLabel(linuxWording::text(QStringLiteral("Looking for agents on your Mac\u2026")));
    text->setFont(brand::systemFont(13));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, brand::withOpacity(Qt::white, 0.6));
    text->setPalette(palette);
    layout->addWidget(text);
    layout->addStretch();
    return row;
}

} // namespace

// The row, the grid, the fields and the button are made without a parent; adding them to the
// column makes them children of this widget, which then deletes them.
AgentStep::AgentStep(OnboardingConcerns concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), searchingRow_(makeSearchingRow()), grid_(new QWidget),
      gridLayout_(new QGridLayout(grid_)), customFields_(new CustomAgentFields(concerns.agents, concerns.agentSetup)),
      searchAgain_(new Button(Button::Kind::borderless, QStringLiteral("I've installed one \u2014 search again")))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(26);
    column->addStretch();
    column->addWidget(new StepHeader(1, QString::fromUtf8(title), linuxWording::text(QString::fromUtf8(detail))), 0,
                      Qt::AlignHCenter);
    column->addWidget(searchingRow_, 0, Qt::AlignHCenter);

    // The cards carry room for their glow: they sit that much closer.
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    // 12 - 2 × 4 = 4. Together with the glow margins of two neighbours, 4 + 4, the cards appear 12
    // apart side by side.
    gridLayout_->setSpacing(12 - 2 * AgentCard::glowRoom);
    column->addWidget(grid_, 0, Qt::AlignHCenter);
    column->addWidget(customFields_, 0, Qt::AlignHCenter);

    searchAgain_->setFont(brand::systemFont(12, QFont::Medium));
    column->addWidget(searchAgain_, 0, Qt::AlignHCenter);
    column->addStretch();

    connect(searchAgain_, &QPushButton::clicked, this, [this] { detach(concerns_.agentAvailability.redetect()); });
    for (auto signal : {&AgentChoice::optionsChanged, &AgentChoice::customChanged})
        connect(&concerns_.agents, signal, this, &AgentStep::showOptions);
    // The options may already be there, in which case no signal would come to show them.
    showOptions();
}

void AgentStep::setAgentID(std::optional<std::string> id)
{
    // Choosing the chosen card again neither refreshes nor emits.
    if (agentID_ == id)
        return;
    agentID_ = std::move(id);
    // Refreshed before the signal, so a listener finds the cards already matching the new id.
    showOptions();
    emit agentIDChanged();
}

AgentCard* AgentStep::card(const std::string& harnessID) const
{
    // Looked up with find, because operator[] would insert a null card for an unknown id.
    const auto found = cards_.find(harnessID);
    return found == cards_.end() ? nullptr : found->second;
}

// Asks whether the row itself was hidden, so the answer also holds while the step is not on
// screen.
bool AgentStep::searching() const { return !searchingRow_->isHidden(); }

void AgentStep::showOptions()
{
    const auto& options = concerns_.agents.options();
    searchingRow_->setVisible(options.empty());
    grid_->setVisible(!options.empty());
    int index = 0;
    for (const auto& option : options) {
        // A reference to the map's slot, null for an id seen for the first time. Creating the card
        // fills the slot, and later calls reuse the card along with its own state, such as
        // "Copied".
        AgentCard*& card = cards_[option.id()];
        if (!card) {
            card = new AgentCard(concerns_.agentSetup);
            // The id is captured by value, since the connection outlives this loop's option.
            connect(card, &AgentCard::chosen, this, [this, id = option.id()] { setAgentID(id); });
        }
        // Two cards to a row: index 3 lands in row 1, column 1. Adding a card again moves it to
        // its new cell. This must precede show(), because a new card has no parent yet and would
        // open as a window of its own.
        gridLayout_->addWidget(card, index / 2, index % 2);
        card->show();
        card->showOption(option, concerns_.agents.custom(), agentID_ == option.id());
        ++index;
    }
    // Both extras also need a non-empty list, so neither appears beside the searching row, even
    // with the custom agent already chosen.
    customFields_->setVisible(!options.empty() && agentID_ == "custom");
    searchAgain_->setVisible(!options.empty() && agentCardPlan::showsSearchAgain(options, agentID_));
}

} // namespace zoetra
