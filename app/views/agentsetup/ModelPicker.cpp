/*
 * Puts a search field, the model list and a row of thinking efforts in one column and keeps them
 * in step with the agent choice. A click on a model or an effort writes a new choice to the agent
 * choice and touches no widget; its signals then lead to refresh, which updates the search field,
 * the rows and the efforts. Typing in the search takes the shorter way through showRows alone.
 * Loading is separate from showing: what is already held appears at once, and load asks for the
 * list while the picker is visible.
 */
#include "app/views/agentsetup/ModelPicker.hpp"

#include "app/views/agentsetup/ModelListView.hpp"
#include "app/views/agentsetup/ModelPickerPlan.hpp"
#include "app/views/agents/ModelMenuPlan.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "kit/agents/AgentChoice.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zoetra {
namespace {

namespace rules = modelPickerPlan;

/// Awaits a model-list load; the picker shows no errors.
QCoro::Task<void> loadModelsQuietly(QCoro::Task<void> load)
{
    // The task is taken by value, so the coroutine owns it for as long as it waits. Whatever the
    // load throws ends here.
    try {
        co_await std::move(load);
    } catch (...) {
    }
}

/// Empties a layout. Its widgets go later: the one that was clicked may be
/// the reason for the rebuild and still be in its click.
void clearLayout(QLayout& layout)
{
    // takeAt hands the item over, so it is deleted here; a stretch is an item without a widget.
    // Widgets are hidden at once because deleteLater leaves them alive until control is back in
    // the event loop.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

std::vector<AgentModel> heldModels(const AgentChoice& agents, const std::string& agentID)
{
    const auto held = agents.models().find(agentID);
    return held == agents.models().end() ? std::vector<AgentModel>{} : held->second;
}

} // namespace

// Keeps a reference to the agent choice, which must therefore outlive the picker. The child
// widgets are made without a parent and get one when they are added to the column.
ModelPicker::ModelPicker(AgentChoice& agents, std::string agentID, int listHeight, QWidget* parent)
    : QWidget(parent), agents_(agents), agentID_(std::move(agentID)), search_(new QLineEdit),
      list_(new ModelListView(agents)), thinkingRow_(new QWidget)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);

    list_->setFixedHeight(listHeight);
    looks::setSlim(*list_->verticalScrollBar());
    column->addWidget(list_);

    auto* thinkingLayout = new QHBoxLayout(thinkingRow_);
    thinkingLayout->setContentsMargins(0, 0, 0, 0);
    thinkingLayout->setSpacing(10);
    column->addWidget(thinkingRow_);

    connect(search_, &QLineEdit::textChanged, this, &ModelPicker::showRows);
    connect(list_, &ModelListView::chosen, this, &ModelPicker::choose);
    for (auto signal : {&AgentChoice::optionsChanged, &AgentChoice::modelsChanged, &AgentChoice::loadingModelsChanged,
                        &AgentChoice::modelChoicesChanged})
        connect(&agents_, signal, this, &ModelPicker::refresh);
    refresh();
}

void ModelPicker::setAgentID(std::string agentID)
{
    if (agentID == agentID_)
        return;
    // The order matters: refresh and load both read agentID_. The refresh shows the models already
    // held for the new agent before the load is started.
    agentID_ = std::move(agentID);
    refresh();
    load();
}

void ModelPicker::load()
{
    // A hidden picker loads nothing; showEvent makes up for it. Qt marks a widget visible before
    // it sends the show event, so the check passes there.
    if (isVisible())
        loadModelsQuietly(agents_.loadModels(agentID_));
}

QColor ModelPicker::ink(double opacity) const
{
    return brand::withOpacity(palette().color(QPalette::WindowText), opacity);
}

void ModelPicker::refresh()
{
    // Counts all held models rather than the matching ones, so the search field does not vanish
    // while a search narrows the list.
    const std::size_t count = heldModels(agents_, agentID_).size();
    search_->setVisible(rules::showsSearch(count));
    search_->setPlaceholderText(QString::fromStdString(rules::searchPlaceholder(count)));
    showRows();
    rebuildThinking();
}

void ModelPicker::showRows() { list_->models().show(agentID_, search_->text().toStdString()); }

void ModelPicker::rebuildThinking()
{
    // The efforts belong to the chosen model, so the control is built anew on each refresh. A
    // pointer got from thinking() must not be kept across one.
    const AgentModelChoice stored = agents_.choice(agentID_);
    const auto chosen = agents_.model(stored.model, agentID_);
    // Without a chosen model, or with one that lists no efforts, there are no segments and the row
    // is hidden.
    const auto segments = rules::effortSegments(chosen ? chosen->efforts : std::vector<std::string>{});
    auto* layout = static_cast<QHBoxLayout*>(thinkingRow_->layout());
    clearLayout(*layout);
    // The old control is only waiting for its deletion now, so the pointer has to be cleared
    // before the early return below.
    thinking_ = nullptr;
    thinkingRow_->setVisible(!segments.empty());
    if (segments.empty())
        return;
    layout->addWidget(plainLabel(brand::systemFont(12, QFont::Medium), ink(0.5), QStringLiteral("Thinking")));
    QStringList titles;
    for (const auto& segment : segments)
        titles << QString::fromStdString(segment.title);
    thinking_ = new SegmentedControl(titles);
    // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
    thinking_->setOnDarkSurface(palette().color(QPalette::Window).lightness() < 128);
    // A stored effort the model does not list leaves no segment chosen.
    if (const auto selected = rules::selectedSegment(segments, stored.effort))
        thinking_->setCurrentIndex(static_cast<int>(*selected));
    else
        thinking_->clearChoice();
    // Connected after the first selection, so showing the stored effort does not store it again.
    // The segments are captured by copy because the lambda outlives this call. With efforts "low"
    // and "high", index 0 stands for no effort and index 2 for "high".
    connect(thinking_, &SegmentedControl::currentIndexChanged, this, [this, segments](int index) {
        if (index >= 0 && index < static_cast<int>(segments.size()))
            chooseEffort(segments[static_cast<std::size_t>(index)].effort);
    });
    layout->addWidget(thinking_);
    layout->addStretch();
}

void ModelPicker::choose(std::optional<std::string> modelID)
{
    // Starts from the choice stored at this moment, not from a copy kept by the picker, and lets
    // pickingModel work out the new one.
    agents_.setChoice(modelMenuPlan::pickingModel(agents_.choice(agentID_), std::move(modelID)), agentID_);
}

void ModelPicker::chooseEffort(std::optional<std::string> effort)
{
    agents_.setChoice(modelMenuPlan::pickingEffort(agents_.choice(agentID_), std::move(effort)), agentID_);
}

void ModelPicker::showEvent(QShowEvent*) { load(); }

void ModelPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The label's ink and the control's dark or light look are fixed when they are built, so a new
    // palette needs a rebuild, not just a repaint.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// Asks for the row's own hidden flag; isVisible would also be false whenever a parent is not on
// screen.
bool ModelPicker::thinkingShown() const { return !thinkingRow_->isHidden(); }

QStringList ModelPicker::rowTitles() const
{
    QStringList titles;
    for (const ModelListEntry& entry : list_->models().rows())
        titles << QString::fromStdString(entry.title);
    return titles;
}

bool ModelPicker::clickRow(const QString& title)
{
    const std::vector<ModelListEntry>& rows = list_->models().rows();
    // Takes the first choice row with this title. A header with the same text is passed over, and
    // going through the list's choose makes this act like a real click.
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].kind == ModelListEntry::Kind::choice && QString::fromStdString(rows[row].title) == title)
            return list_->choose(static_cast<int>(row));
    return false;
}

} // namespace zoetra
