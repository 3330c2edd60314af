#include "app/views/stage/PreviewStage.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/Builds.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "app/preview/ProjectPreview.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/stage/ErrorCard.hpp"
#include "app/views/stage/InlineTextEditor.hpp"
#include "app/views/stage/PreviewArea.hpp"
#include "app/views/stage/PreviewFrame.hpp"
#include "app/views/stage/SelectionOverlay.hpp"
#include "app/views/stage/StagePlan.hpp"
#include "app/views/stage/StatusCapsule.hpp"
#include "app/views/kit/SymbolLabel.hpp"
#include "kit/web/WebPage.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>

namespace zoetra {
namespace {

constexpr double shimmerStrength = 0.55;

QLabel* headerLabel(QFont::Weight weight, const QColor& color)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(brand::systemFont(12, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QStringList previewModeTitles()
{
    QStringList titles;
    for (PreviewMode mode : allPreviewModes)
        titles << QString::fromUtf8(title(mode).data(), static_cast<qsizetype>(title(mode).size()));
    return titles;
}

} // namespace

PreviewStage::PreviewStage(const Concerns& concerns, ProjectPreview& preview, std::unique_ptr<WebPage> page,
                           QWidget* pageView, QWidget* parent)
    : QWidget(parent), concerns_(concerns), preview_(&preview),
      picker_(new SegmentedControl(previewModeTitles())), position_(headerLabel(QFont::DemiBold, semantic::primaryText())),
      name_(headerLabel(QFont::Normal, semantic::secondaryText())), frame_(new PreviewFrame(pageView)),
      area_(new PreviewArea(frame_)), overlay_(new SelectionOverlay(frame_)),
      shimmer_(new WorkingShimmer(frame_, PreviewFrame::cornerRadius, shimmerStrength)),
      status_(new StatusCapsule(concerns.conversation, concerns.openProject, concerns.generation, frame_)),
      issues_(new SymbolLabel(QStringLiteral("exclamationmark.triangle"), brand::systemFont(10), semantic::orange(), 2)),
      timelineSlot_(new QWidget)
{
    // The stage's grey fills this widget alone: no child reads the Window role
    // from it (the timeline sets its own, the capsules and editors paint their
    // own material, the web page has its own backdrop).
    setAutoFillBackground(true);
    QPalette stage = palette();
    stage.setColor(QPalette::Window, semantic::stageBackground());
    setPalette(stage);
    QFrame* divider = separatorLine(QFrame::HLine);
    divider->setFixedHeight(1);
    auto* timeline = new QVBoxLayout(timelineSlot_);
    timeline->setContentsMargins(0, 0, 0, 0);

    auto* issuesRow = new QHBoxLayout;
    issuesRow->setContentsMargins(20, 0, 20, 0);
    issuesRow->addWidget(issues_);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    stack->addWidget(area_, 1);
    stack->addLayout(issuesRow);
    stack->addWidget(divider);
    stack->addWidget(timelineSlot_);

    connectControls();
    connectOverlay();
    connectModel();
    refresh();
    preview.show(std::move(page));
}

// The page goes before the stage's widgets, so that a view the page owns is
// deleted by the page alone.
PreviewStage::~PreviewStage()
{
    if (preview_)
        preview_->close();
}

QWidget* PreviewStage::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 0);
    row->setSpacing(10);
    row->addWidget(picker_, 0, Qt::AlignVCenter);
    auto* place = new QHBoxLayout;
    place->setSpacing(4);
    place->addWidget(position_);
    place->addWidget(name_);
    row->addLayout(place);
    row->addStretch(1);
    return header;
}

void PreviewStage::connectControls()
{
    connect(area_, &PreviewArea::tapped, this, &PreviewStage::clearSelection);
    connect(area_, &PreviewArea::openStoryboardRequested, this,
            [this] { concerns_.windowState.showWorkspace(WorkspaceTab::storyboard); });
    connect(area_->errorCard(), &ErrorCard::fixRequested, this, [this] {
        if (const auto& id = concerns_.selection.sceneId())
            concerns_.turns.fixErrors(*id);
    });
    connect(picker_, &SegmentedControl::currentIndexChanged, this,
            [this](int index) {
                concerns_.navigation.setPreviewMode(allPreviewModes[static_cast<std::size_t>(index)]);
            });
}

void PreviewStage::connectOverlay()
{
    // Each change of a drag is one edit of the selected layer.
    connect(overlay_, &SelectionOverlay::moved, this, [this](QPointF to) {
        if (const auto& layer = concerns_.selection.layerRef())
            concerns_.layerEdits.move(*layer, to);
    });
    connect(overlay_, &SelectionOverlay::scaled, this, [this](double scale) {
        if (const auto& layer = concerns_.selection.layerRef())
            concerns_.layerEdits.setField(LayerEdits::LayerField::scale, *layer, scale);
    });
    connect(overlay_, &SelectionOverlay::rotated, this, [this](double degrees) {
        if (const auto& layer = concerns_.selection.layerRef())
            concerns_.layerEdits.setField(LayerEdits::LayerField::rotation, *layer, degrees);
    });
    connect(overlay_, &SelectionOverlay::doubleClicked, this, &PreviewStage::openTextEditing);
}

void PreviewStage::connectModel()
{
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project() || change.loadError)
            refresh();
    });
    for (auto changed : {&Conversation::busyScopesChanged, &Conversation::liveEditedScenesChanged})
        connect(&concerns_.conversation, changed, this, &PreviewStage::refresh);
    connect(&concerns_.agentAvailability, &AgentAvailability::installationChanged, this, &PreviewStage::refresh);
    for (auto changed : {&WindowState::previewModeChanged, &WindowState::editingTextLayerChanged})
        connect(&concerns_.windowState, changed, this, &PreviewStage::refresh);
    for (auto changed : {&Selection::sceneIdChanged, &Selection::layerChanged, &Selection::rectChanged})
        connect(&concerns_.selection, changed, this, &PreviewStage::refresh);
    for (auto changed : {&Builds::versionsChanged, &Builds::buildErrorsChanged, &Builds::runtimeErrorsChanged})
        connect(&concerns_.builds, changed, this, &PreviewStage::refresh);
    connect(&concerns_.generation, &Generation::scenesChanged, this, &PreviewStage::refresh);
}

void PreviewStage::refresh()
{
    const bool sceneMode = concerns_.windowState.previewMode() == PreviewMode::scene;
    const ResolvedScene* scene = concerns_.selection.scene();
    picker_->setCurrentIndex(sceneMode ? 0 : 1);
    const auto position = stagePlan::scenePosition(concerns_.openProject.scenes(), concerns_.selection.sceneId());
    position_->setVisible(sceneMode && position);
    name_->setVisible(sceneMode && position);
    if (position) {
        position_->setText(QString::fromStdString(*position));
        name_->setText(QString::fromStdString(stagePlan::sceneNameText(concerns_.openProject.sceneName(scene->sceneId))));
    }

    area_->setContent(stagePlan::content(scene != nullptr, concerns_.openProject.loadError().has_value(),
                                          concerns_.openProject.project().has_value(),
                                          concerns_.openProject.project() && !concerns_.openProject.scenes().empty()));
    // The shimmer and the status show only over a single scene's preview.
    const bool working = scene && sceneMode && concerns_.turns.isWorking(scene->sceneId);
    shimmer_->setActive(working);
    const std::set<std::string>& busy = concerns_.conversation.busyScopes();
    status_->present(working, scene ? stagePlan::statusScopeKey(scene->sceneId, busy) : "project");
    if (scene)
        showScene(*scene);
    else if (concerns_.openProject.loadError())
        area_->errorCard()->present(QString::fromStdString(*concerns_.openProject.loadError()), false);
    showOverlay(sceneMode && scene);
    showTextEditor();

    const std::string issues = stagePlan::issuesLine(concerns_.openProject.timingIssues());
    issues_->setText(QString::fromStdString(issues));
    issues_->setVisible(!issues.empty());
}

void PreviewStage::showScene(const ResolvedScene& scene)
{
    area_->setSceneSize(scene.width, scene.height);
    const auto& buildErrors = concerns_.builds.buildErrors();
    const auto& runtimeErrors = concerns_.builds.runtimeErrors();
    const auto buildError = buildErrors.find(scene.sceneId);
    const auto runtimeError = runtimeErrors.find(scene.sceneId);
    const bool failing = buildError != buildErrors.end() || runtimeError != runtimeErrors.end();
    if (failing)
        area_->errorCard()->present(
            QString::fromStdString(buildError != buildErrors.end() ? buildError->second : runtimeError->second),
            concerns_.agentAvailability.installation().has_value());
    area_->setErrorCardShown(failing);
}

void PreviewStage::showOverlay(bool sceneMode)
{
    std::optional<SelectionOverlay::Layer> layer;
    if (const ResolvedScene::Layer* selected = concerns_.selection.layer())
        layer = SelectionOverlay::Layer{QPointF(selected->x, selected->y), selected->scale, selected->rotation};
    const ResolvedScene* scene = concerns_.selection.scene();
    const bool editing = concerns_.windowState.editingTextLayer().has_value();
    overlay_->present(sceneMode && !editing ? concerns_.selection.rect() : std::nullopt,
                      scene ? QSizeF(scene->width, scene->height) : QSizeF(), sceneMode ? layer : std::nullopt);
}

void PreviewStage::showTextEditor()
{
    const auto& editing = concerns_.windowState.editingTextLayer();
    if (editor_ && (!editing || editor_->layerId() != *editing)) {
        // The editor may be the one asking to close (from its own key handler).
        // The keys it held go back to the canvas, not on along the Tab chain.
        if (editor_->isAncestorOf(window()->focusWidget()))
            window()->setFocus(Qt::OtherFocusReason);
        editor_->hide();
        editor_->deleteLater();
        editor_ = nullptr;
    }
    if (editing && !editor_) {
        // The text edited is the selected layer's, in the list it was selected from.
        const std::optional<LayerRef>& selected = concerns_.selection.layerRef();
        editor_ = new InlineTextEditor(concerns_.layerEdits, concerns_.selection, concerns_.windowState,
                                       selected && selected->id == *editing ? *selected : LayerRef(*editing), frame_);
    }
    if (editor_) {
        editor_->place(concerns_.selection.rect());
        editor_->raise();
    }
}

void PreviewStage::clearSelection()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    concerns_.navigation.clearLayerSelection();
}

void PreviewStage::openTextEditing()
{
    if (const std::optional<LayerRef> layer = concerns_.selection.layerRef())
        concerns_.navigation.beginTextEdit(*layer);
}

} // namespace zoetra
