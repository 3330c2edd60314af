#include "app/views/agentsetup/ModelPicker.hpp"

#include "app/views/agentsetup/ModelPickerRow.hpp"
#include "app/views/agentsetup/ModelPickerRules.hpp"
#include "app/views/agents/ModelMenuPlan.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/Spinner.hpp"
#include "kit/agents/AgentChoice.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zoetra {
namespace {

namespace rules = modelPickerRules;

/// Awaits a model-list load; the picker shows no errors.
QCoro::Task<void> loadModelsQuietly(QCoro::Task<void> load)
{
    try {
        co_await std::move(load);
    } catch (...) {
    }
}

/// Empties a layout. Its widgets go later: the one that was clicked may be
/// the reason for the rebuild and still be in its click.
void clearLayout(QLayout& layout)
{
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

ModelPicker::ModelPicker(AgentChoice& agents, std::string agentID, int listHeight, QWidget* parent)
    : QWidget(parent), agents_(agents), agentID_(std::move(agentID)), search_(new QLineEdit), scroll_(new QScrollArea),
      list_(new QWidget), rows_(new QVBoxLayout(list_)), thinkingRow_(new QWidget)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);

    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setAccessibleName(QStringLiteral("Models"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFixedHeight(listHeight);
    scroll_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    column->addWidget(scroll_);

    auto* thinkingLayout = new QHBoxLayout(thinkingRow_);
    thinkingLayout->setContentsMargins(0, 0, 0, 0);
    thinkingLayout->setSpacing(10);
    column->addWidget(thinkingRow_);

    connect(search_, &QLineEdit::textChanged, this, &ModelPicker::rebuildRows);
    for (auto signal : {&AgentChoice::optionsChanged, &AgentChoice::modelsChanged, &AgentChoice::loadingModelsChanged,
                        &AgentChoice::modelChoicesChanged})
        connect(&agents_, signal, this, &ModelPicker::refresh);
    refresh();
}

void ModelPicker::setAgentID(std::string agentID)
{
    if (agentID == agentID_)
        return;
    agentID_ = std::move(agentID);
    refresh();
    load();
}

void ModelPicker::load()
{
    if (isVisible())
        loadModelsQuietly(agents_.loadModels(agentID_));
}

QColor ModelPicker::ink(double opacity) const
{
    return brand::withOpacity(palette().color(QPalette::WindowText), opacity);
}

void ModelPicker::refresh()
{
    const std::size_t count = heldModels(agents_, agentID_).size();
    search_->setVisible(rules::showsSearch(count));
    search_->setPlaceholderText(QString::fromStdString(rules::searchPlaceholder(count)));
    rebuildRows();
    rebuildThinking();
}

void ModelPicker::rebuildRows()
{
    clearLayout(*rows_);
    const AgentModelChoice stored = agents_.choice(agentID_);
    const std::string name = rules::agentName(agents_.options(), agentID_);
    auto* defaultRow = new ModelPickerRow(QString::fromStdString(rules::defaultTitle(name)),
                                          QString::fromStdString(rules::defaultDetail(name)), !stored.model);
    connect(defaultRow, &QAbstractButton::clicked, this, [this] { choose(std::nullopt); });
    rows_->addWidget(defaultRow);

    if (agents_.loadingModels().contains(agentID_)) {
        auto* progress = new QWidget;
        auto* layout = new QHBoxLayout(progress);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(8);
        auto* spinner = new Spinner;
        spinner->setInk(ink(0.5));
        layout->addWidget(spinner);
        layout->addWidget(plainLabel(brand::systemFont(12), ink(0.5), QStringLiteral("Finding models\u2026")));
        layout->addStretch();
        rows_->addWidget(progress);
    }

    const auto shown = rules::filtered(heldModels(agents_, agentID_), search_->text().toStdString());
    for (const auto& group : rules::groups(shown)) {
        if (group.provider) {
            auto* header = plainLabel(brand::monospacedFont(10.5, QFont::DemiBold), ink(0.26),
                                      QString::fromStdString(*group.provider).toUpper());
            header->setContentsMargins(10, 8, 0, 0);
            rows_->addWidget(header);
        }
        for (const AgentModel& model : group.models) {
            auto* row = new ModelPickerRow(QString::fromStdString(model.name),
                                           QString::fromStdString(model.detail.value_or("")), stored.model == model.id);
            connect(row, &QAbstractButton::clicked, this, [this, id = model.id] { choose(id); });
            rows_->addWidget(row);
        }
    }
    rows_->addStretch();
}

void ModelPicker::rebuildThinking()
{
    const AgentModelChoice stored = agents_.choice(agentID_);
    const auto chosen = agents_.model(stored.model, agentID_);
    const auto segments = rules::effortSegments(chosen ? chosen->efforts : std::vector<std::string>{});
    auto* layout = static_cast<QHBoxLayout*>(thinkingRow_->layout());
    clearLayout(*layout);
    thinking_ = nullptr;
    thinkingRow_->setVisible(!segments.empty());
    if (segments.empty())
        return;
    layout->addWidget(plainLabel(brand::systemFont(12, QFont::Medium), ink(0.5), QStringLiteral("Thinking")));
    QStringList titles;
    for (const auto& segment : segments)
        titles << QString::fromStdString(segment.title);
    thinking_ = new SegmentedControl(titles);
    thinking_->setOnDarkSurface(palette().color(QPalette::Window).lightness() < 128);
    // A stored effort the model does not list leaves no segment chosen.
    if (const auto selected = rules::selectedSegment(segments, stored.effort))
        thinking_->setCurrentIndex(static_cast<int>(*selected));
    else
        thinking_->clearChoice();
    connect(thinking_, &SegmentedControl::currentIndexChanged, this, [this, segments](int index) {
        if (index >= 0 && index < static_cast<int>(segments.size()))
            chooseEffort(segments[static_cast<std::size_t>(index)].effort);
    });
    layout->addWidget(thinking_);
    layout->addStretch();
}

void ModelPicker::choose(std::optional<std::string> modelID)
{
    agents_.setChoice(modelMenuPlan::pickingModel(agents_.choice(agentID_), std::move(modelID)), agentID_);
}

void ModelPicker::chooseEffort(std::optional<std::string> effort)
{
    agents_.setChoice(modelMenuPlan::pickingEffort(agents_.choice(agentID_), std::move(effort)), agentID_);
}

void ModelPicker::showEvent(QShowEvent*)
{
    styleScrollBar();
    load();
}

void ModelPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        styleScrollBar();
        refresh();
    }
}

void ModelPicker::styleScrollBar()
{
    const auto rgba = [](const QColor& colour) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue())
            .arg(colour.alpha());
    };
    scroll_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       " QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px;"
                       " margin: 0 1px; }"
                       " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(rgba(ink(0.25))));
}

bool ModelPicker::thinkingShown() const { return !thinkingRow_->isHidden(); }

QStringList ModelPicker::rowTitles() const
{
    QStringList titles;
    for (int index = 0; index < rows_->count(); ++index) {
        QWidget* widget = rows_->itemAt(index)->widget();
        if (auto* row = qobject_cast<ModelPickerRow*>(widget))
            titles << row->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            titles << label->text();
        else if (widget)
            titles << QStringLiteral("Finding models\u2026");
    }
    return titles;
}

bool ModelPicker::clickRow(const QString& title)
{
    for (int index = 0; index < rows_->count(); ++index)
        if (auto* row = qobject_cast<ModelPickerRow*>(rows_->itemAt(index)->widget()); row && row->text() == title) {
            row->click();
            return true;
        }
    return false;
}

} // namespace zoetra
