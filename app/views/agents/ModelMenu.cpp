#include "app/views/agents/ModelMenu.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/agents/AgentChoice.hpp"

#include <QMenu>
#include <QPointer>
#include <cmath>

namespace zoetra {
namespace {

constexpr int modelMenuIconSize = 10;
/// Between the icon and the title: the tool button's label puts the icon in a box 4 wider.
constexpr int modelMenuSpacing = 4;

QFont modelMenuFont() { return brand::systemFont(11, QFont::Medium); }

/// Awaits a model-list load; the menu shows no errors, so a failed or
/// cancelled load just leaves the list as it was.
QCoro::Task<void> loadQuietly(QCoro::Task<void> load)
{
    try {
        co_await std::move(load);
    } catch (...) {
    }
}

} // namespace

ModelMenu::ModelMenu(AgentChoice& agents, QWidget* parent) : QToolButton(parent), agents_(agents), menu_(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setMenu(menu_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(symbols::icon(QStringLiteral("cpu"), semantic::secondaryText()));
    setIconSize(QSize(modelMenuIconSize, modelMenuIconSize));
    setFont(modelMenuFont());
    looks::setPlain(*this);
    for (auto signal : {&AgentChoice::optionsChanged, &AgentChoice::modelsChanged, &AgentChoice::modelChoicesChanged})
        connect(&agents_, signal, this, &ModelMenu::refresh);
    connect(&agents_, &AgentChoice::selectedIDChanged, this, [this] {
        refresh();
        loadSelectedModels();
    });
    // Opening the menu is asking for the list, whatever loading it costs.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        if (plan_.visible)
            loadQuietly(agents_.loadModels(*inputs().agentID));
    });
    refresh();
}

modelMenuPlan::Inputs ModelMenu::inputs() const
{
    const auto selected = agents_.selected();
    if (!selected)
        return {};
    const std::string id = selected->id();
    const auto held = agents_.models().find(id);
    return {id, selected->harness->name(), agents_.choice(id),
            held == agents_.models().end() ? std::vector<AgentModel>{} : held->second, agents_.modelLabel(id)};
}

void ModelMenu::refresh()
{
    plan_ = modelMenuPlan::plan(inputs());
    setText(plainMenuText(QString::fromStdString(plan_.label)));
    setToolTip(plainToolTip(QString::fromStdString(plan_.help)));
    rebuildMenu();
    // Shown only inside its composer: a parentless button would open as a window.
    if (!plan_.visible)
        hide();
    else if (parentWidget())
        show();
}

void ModelMenu::rebuildMenu()
{
    menu_->clear();
    menu_->addSection(QStringLiteral("Model"));
    addChoices(*menu_, plan_.models, false);
    for (const auto& provider : plan_.providers) {
        QMenu* submenu = menu_->addMenu(plainMenuText(QString::fromStdString(provider.title)));
        addChoices(*submenu, provider.models, false);
    }
    if (!plan_.efforts.empty()) {
        menu_->addSection(QStringLiteral("Thinking"));
        addChoices(*menu_, plan_.efforts, true);
    }
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Agent Settings\u2026"), this, &ModelMenu::settingsRequested);
}

void ModelMenu::addChoices(QMenu& menu, const std::vector<modelMenuPlan::Choice>& choices, bool efforts)
{
    // Check marks (the application style), not radio bullets: the plan says which
    // entry is current, and the menu is rebuilt whenever the choice changes.
    for (const auto& choice : choices) {
        QAction* action = menu.addAction(plainMenuText(QString::fromStdString(choice.title)));
        action->setCheckable(true);
        action->setChecked(choice.checked);
        connect(action, &QAction::triggered, this,
                [this, action = QPointer<QAction>(action), value = choice.value, checked = choice.checked, efforts] {
                    choose(value, efforts);
                    // Choosing the current entry again changes nothing, so no
                    // rebuild comes to restore its check mark.
                    if (action)
                        action->setChecked(checked);
                });
    }
}

void ModelMenu::choose(const std::optional<std::string>& value, bool effort)
{
    const auto selected = agents_.selected();
    if (!selected)
        return;
    const std::string id = selected->id();
    const AgentModelChoice stored = agents_.choice(id);
    agents_.setChoice(effort ? modelMenuPlan::pickingEffort(stored, value) : modelMenuPlan::pickingModel(stored, value),
                      id);
}

void ModelMenu::loadSelectedModels()
{
    if (plan_.visible && isVisible())
        loadQuietly(agents_.loadModelsInPassing(*inputs().agentID));
}

void ModelMenu::showEvent(QShowEvent* event)
{
    QToolButton::showEvent(event);
    loadSelectedModels();
}

QSize ModelMenu::sizeHint() const
{
    // The icon, the gap and the title, without the room for two spaces a tool button adds.
    const QFontMetricsF metrics(font());
    const double width = modelMenuIconSize + modelMenuSpacing + metrics.horizontalAdvance(QString::fromStdString(plan_.label));
    return {static_cast<int>(std::ceil(width)) + 1, static_cast<int>(std::ceil(metrics.height())) + 4};
}

} // namespace zoetra
