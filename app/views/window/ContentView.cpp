#include "app/views/window/ContentView.hpp"

#include "app/model/ProjectMusic.hpp"
#include "app/session/AppModel.hpp"
#include "app/session/ProjectSession.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/agents/ModelMenu.hpp"
#include "app/views/artdirection/ArtDirectionView.hpp"
#include "app/views/chat/Sidebar.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "app/views/export/ExportSheet.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/kit/SeparatorSplitter.hpp"
#include "app/views/newvideo/NewVideoSheet.hpp"
#include "app/views/stage/PreviewStage.hpp"
#include "app/views/storyboard/StoryboardView.hpp"
#include "app/views/strip/SceneStrip.hpp"
#include "app/views/timeline/TimelinePanel.hpp"
#include "app/views/window/ErrorLine.hpp"
#include "app/views/window/MusicDrop.hpp"
#include "app/views/window/MusicNotice.hpp"
#include "app/views/kit/Sheet.hpp"
#include "app/views/window/WindowToolbar.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// An empty place that another view fills through its layout.
QWidget* contentPlace(const QString& name)
{
    auto* made = new QWidget;
    made->setObjectName(name);
    auto* layout = new QVBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return made;
}

/// Deletes the views a place shows.
void emptyPlace(QWidget* place)
{
    while (QLayoutItem* item = place->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

/// Closes a sheet whose content shows the left project; the content goes at once, with that project.
void closeSheetOfLeftProject(Sheet* sheet)
{
    QWidget* content = sheet->content();
    if (!content)
        return;
    sheet->reject();
    delete content;
}

} // namespace

ContentView::ContentView(AppModel& model, ContentServices services, QWidget* parent)
    : QWidget(parent), model_(model), services_(std::move(services)),
      exporter_(std::make_unique<VideoExporter>(services_.exportOptions)),
      toolbar_(new WindowToolbar(model, services_.clock, this)),
      errorLine_(new ErrorLine(model.editHistory(), model.openProject(), model.notices(), this))
{
    setAcceptDrops(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(toolbar_);
    stack->addWidget(separatorLine(QFrame::HLine));
    stack->addWidget(errorLine_);
    stack->addWidget(makeSplit(), 1);
    stack->addWidget(stripDivider_ = separatorLine(QFrame::HLine));
    stripPlace_ = contentPlace(QStringLiteral("stripPlace"));
    stripPlace_->setFixedHeight(stripHeight);
    stack->addWidget(stripPlace_);

    musicNotice_ = new MusicNotice(this);
    makeSheets();
    bindSession();

    connect(&model_.windowState(), &WindowState::workspaceTabChanged, this, &ContentView::followWorkspaceTab);
    connect(&model_, &AppModel::sessionChanged, this, &ContentView::followSession);
    followWorkspaceTab();
}

ContentView::~ContentView() = default;

void ContentView::bindSession()
{
    fillPlaces();
    sessionBound_ = std::make_unique<QObject>();
    connect(toolbar_, &WindowToolbar::exportRequested, sessionBound_.get(), [this] { setExporting(true); });
    connect(&model_.music(), &ProjectMusic::analyzingMusicChanged, sessionBound_.get(),
            [this] { followAnalysis(); });
    connect(&model_.openProject(), &OpenProject::changed, sessionBound_.get(), [this](const ProjectChange& change) {
        if (change.timeline)
            emit titleChanged(title());
    });
    followAnalysis();
}

void ContentView::followSession()
{
    closeSheetOfLeftProject(exportSheet_);
    closeSheetOfLeftProject(artDirectionSheet_);
    emptyPlaces();
    auto* toolbar = new WindowToolbar(model_, services_.clock, this);
    delete layout()->replaceWidget(toolbar_, toolbar);
    delete std::exchange(toolbar_, toolbar);
    errorLine_->followSession(model_.editHistory(), model_.openProject());
    bindSession();
    emit titleChanged(title());
}

QWidget* ContentView::makeSplit()
{
    storyboardPlace_ = contentPlace(QStringLiteral("storyboardPlace"));
    stagePlace_ = contentPlace(QStringLiteral("stagePlace"));
    workspace_ = new QStackedWidget;
    workspace_->addWidget(storyboardPlace_);
    workspace_->addWidget(stagePlace_);
    workspace_->setMinimumWidth(workspaceMinimumWidth);

    sidebarPlace_ = contentPlace(QStringLiteral("sidebarPlace"));
    sidebarPlace_->setMinimumWidth(sidebarMinimumWidth);
    sidebarPlace_->setMaximumWidth(sidebarMaximumWidth);
    sidebarPlace_->setAutoFillBackground(true);
    QPalette background = sidebarPlace_->palette();
    background.setColor(QPalette::Window, semantic::windowBackground());
    sidebarPlace_->setPalette(background);

    split_ = new SeparatorSplitter(Qt::Horizontal);
    split_->setChildrenCollapsible(false);
    split_->addWidget(workspace_);
    split_->addWidget(sidebarPlace_);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    split_->setSizes({workspaceMinimumWidth * 2, sidebarIdealWidth});
    return split_;
}

void ContentView::fillPlaces()
{
    Sidebar* sidebar = makeSidebar(model_, {services_.settings, services_.files});
    sidebarPlace_->layout()->addWidget(sidebar);
    if (auto* modelMenu = sidebar->findChild<ModelMenu*>())
        connect(modelMenu, &ModelMenu::settingsRequested, this, &ContentView::settingsRequested);
    storyboardPlace_->layout()->addWidget(new StoryboardView(storyboardConcerns(model_)));
    stripPlace_->layout()->addWidget(new SceneStrip(sceneStripConcerns(model_)));
    if (!services_.previewPage)
        return;
    auto [page, pageView] = services_.previewPage();
    // Music dropped on the preview belongs to the window, not to the page.
    pageView->setAcceptDrops(false);
    auto* stage = new PreviewStage(previewStageConcerns(model_), model_.session().preview(), std::move(page), pageView);
    stage->timelineSlot()->layout()->addWidget(new TimelinePanel(timelinePanelConcerns(model_), services_.settings));
    stagePlace_->layout()->addWidget(stage);
}

void ContentView::emptyPlaces()
{
    for (QWidget* place : {sidebarPlace_, storyboardPlace_, stripPlace_, stagePlace_})
        emptyPlace(place);
}

void ContentView::makeSheets()
{
    exportSheet_ = new Sheet(this);
    exportSheet_->setContentFactory([this] {
        auto* sheet =
            new ExportSheet(model_.openProject(), *exporter_, services_.files, services_.desktop, exportRemembered_);
        connect(sheet, &ExportSheet::dismissRequested, sheet, [sheet] { Sheet::dismiss(sheet); });
        return sheet;
    });
    exportSheet_->bind([this] { return exporting_; }, [this](bool on) { setExporting(on); });
    // The sheet is where an export shows its end: closed in any way while the
    // export runs, it takes the export with it.
    connect(exportSheet_, &QDialog::finished, this, [this] {
        if (exporter_->state().kind == VideoExporter::State::Kind::rendering)
            exporter_->cancel();
    });

    newVideoSheet_ = new Sheet(this);
    newVideoSheet_->setContentFactory([this] {
        return new NewVideoSheet(model_.agentAvailability(), std::bind_front(&AppModel::createVideo, &model_),
                                 services_.files);
    });
    newVideoSheet_->bind([this] { return model_.windowState().showingNewVideo(); },
                         [this](bool on) { model_.windowState().showNewVideo(on); });
    connect(&model_.windowState(), &WindowState::showingNewVideoChanged, newVideoSheet_, &Sheet::follow);

    artDirectionSheet_ = new Sheet(this);
    artDirectionSheet_->bind([this] { return model_.windowState().showingArtDirection(); },
                             [this](bool on) { model_.windowState().showArtDirection(on); });
    connect(&model_.windowState(), &WindowState::showingArtDirectionChanged, artDirectionSheet_, &Sheet::follow);
    artDirectionSheet_->setContentFactory([this] {
        auto* sheet = new ArtDirectionView(artDirectionConcerns(model_), services_.files);
        connect(sheet, &ArtDirectionView::dismissRequested, sheet, [sheet] { Sheet::dismiss(sheet); });
        return sheet;
    });
}

QString ContentView::title() const
{
    const auto& project = model_.openProject().project();
    return project ? QString::fromStdString(project->timeline.name) : QStringLiteral("Reelcraft");
}

void ContentView::setExporting(bool exporting)
{
    if (exporting_ == exporting)
        return;
    exporting_ = exporting;
    exportSheet_->follow();
}

void ContentView::followWorkspaceTab()
{
    const bool editing = model_.windowState().workspaceTab() == WorkspaceTab::edit;
    workspace_->setCurrentWidget(editing ? stagePlace_ : storyboardPlace_);
    stripDivider_->setVisible(editing);
    stripPlace_->setVisible(editing);
}

void ContentView::followAnalysis()
{
    const bool analyzing = model_.music().analyzingMusic();
    musicNotice_->setVisible(analyzing);
    musicNotice_->raise();
    placeNotice();
    // On screen at once, before the import's first steps run on this thread.
    if (analyzing && isVisible())
        musicNotice_->repaint();
}

void ContentView::placeNotice()
{
    const QSize size = musicNotice_->sizeHint();
    // The toolbar is the window's chrome: the notice floats below it, over the workspace.
    const int top = toolbar_->geometry().bottom() + 1 + MusicNotice::topOffset;
    musicNotice_->setGeometry((width() - size.width()) / 2, top, size.width(), size.height());
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    model_.editorAppeared();
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

void ContentView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && musicDrop::choose(event->mimeData()->urls()))
        event->acceptProposedAction();
}

void ContentView::dropEvent(QDropEvent* event)
{
    const auto music = musicDrop::choose(event->mimeData()->urls());
    if (!music) {
        event->ignore();
        return;
    }
    model_.music().importMusic(*music);
    event->acceptProposedAction();
}

} // namespace zoetra
