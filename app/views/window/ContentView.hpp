#pragma once

#include "app/export/VideoExporter.hpp"
#include "app/views/export/ExportSheetPlan.hpp"
#include "app/views/history/HistoryControls.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QSplitter;
class QStackedWidget;

namespace zoetra {

class AppModel;
class DesktopServices;
class ErrorLine;
class FileChooser;
class MusicNotice;
class Sheet;
class SettingsStore;
class SoftwareUpdates;
class WebPage;
class WindowToolbar;

/// What the main window's content works with besides the model.
struct ContentServices {
    /// The user's settings, where the views keep what they remember (the
    /// inspector's open sections, the timeline panel's height).
    SettingsStore& settings;
    /// The export sheet's save dialog, the new-video sheet's and the inspector fields' open panels.
    std::shared_ptr<FileChooser> files;
    /// The export sheet's "Show in Folder".
    std::shared_ptr<DesktopServices> desktop;
    /// How the window's one exporter renders.
    VideoExporter::Options exportOptions{};
    /// Where the versions' relative dates count from.
    WallClock clock = std::chrono::system_clock::now;
    /// Makes the page that runs the live preview, and the widget showing it;
    /// without it the stage's place stays empty.
    std::function<std::pair<std::unique_ptr<WebPage>, QWidget*>()> previewPage = {};
    /// What "Check for Updates…" asks; without it the command is off.
    std::shared_ptr<SoftwareUpdates> updates = {};
};

/// The root view of the main window: the toolbar, the workspace (the
/// storyboard board or the preview stage) beside the chat sidebar in a split
/// the user can drag, the scene strip under both in the Edit tab, a red line
/// for the model's latest failure, the "Listening to the music…" notice, music
/// files dropped anywhere, and the export, new-video and art-direction sheets.
/// It keeps no model state: it reads the model, sets its properties and calls
/// its operations. The window's one exporter lives as long as the content; an
/// export runs only while its sheet is up (closing the sheet stops it).
///
/// When another project's session replaces the open one, every view of the
/// project is made again over the new session's concerns: the places' views,
/// the toolbar, the error line's history and the content's own connections;
/// a sheet showing the left project closes. The split, the workspace tab and
/// the sidebar's tab stay, as they are the window's.
///
/// The views of the workspace, the sidebar and the strip go into their places
/// (each place has a layout of its own); the new-video and art-direction
/// sheets get their content through their factories:
///
///   content->stagePlace()->layout()->addWidget(new PreviewStage(model));
///   content->newVideoSheet()->setContentFactory([&model] { return new NewVideoSheet(model); });
class ContentView : public QWidget {
    Q_OBJECT
public:
    /// The split's limits: the workspace at least 560 wide; the sidebar 320 to 440, 360 at first.
    static constexpr int workspaceMinimumWidth = 560;
    static constexpr int sidebarMinimumWidth = 320;
    static constexpr int sidebarIdealWidth = 360;
    static constexpr int sidebarMaximumWidth = 440;
    /// The scene strip's fixed height.
    static constexpr int stripHeight = 118;

    ContentView(AppModel& model, ContentServices services, QWidget* parent = nullptr);
    ~ContentView() override;

    /// "Reelcraft" without a project, else the project's name.
    QString title() const;

    QWidget* storyboardPlace() const { return storyboardPlace_; }
    QWidget* stagePlace() const { return stagePlace_; }
    QWidget* sidebarPlace() const { return sidebarPlace_; }
    /// The scene strip's place, shown with its divider only in the Edit tab.
    QWidget* stripPlace() const { return stripPlace_; }
    Sheet* newVideoSheet() const { return newVideoSheet_; }
    Sheet* artDirectionSheet() const { return artDirectionSheet_; }
    Sheet* exportSheet() const { return exportSheet_; }

    WindowToolbar* toolbar() const { return toolbar_; }
    QSplitter* split() const { return split_; }
    QStackedWidget* workspace() const { return workspace_; }
    MusicNotice* musicNotice() const { return musicNotice_; }
    ErrorLine* errorLine() const { return errorLine_; }
    VideoExporter& exporter() const { return *exporter_; }

    bool exporting() const { return exporting_; }
    void setExporting(bool exporting);

signals:
    void titleChanged(const QString& title);
    /// The chat's model menu asked for the agent settings.
    void settingsRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* makeSplit();
    /// The chat sidebar, the storyboard board and, with a preview page, the
    /// stage with its timeline panel.
    void fillPlaces();
    void emptyPlaces();
    /// The views and connections bound to the open project's session.
    void bindSession();
    /// Another project's session replaced the open one: what was bound to the old one goes and is made again.
    void followSession();
    void makeSheets();
    void followWorkspaceTab();
    void followAnalysis();
    void placeNotice();

    AppModel& model_;
    ContentServices services_;
    std::unique_ptr<VideoExporter> exporter_;
    /// What one export sheet leaves for the next.
    std::shared_ptr<exportSheetPlan::Remembered> exportRemembered_ = std::make_shared<exportSheetPlan::Remembered>();
    bool exporting_ = false;
    WindowToolbar* toolbar_;
    ErrorLine* errorLine_;
    QSplitter* split_ = nullptr;
    QStackedWidget* workspace_ = nullptr;
    QWidget* storyboardPlace_ = nullptr;
    QWidget* stagePlace_ = nullptr;
    QWidget* sidebarPlace_ = nullptr;
    QWidget* stripDivider_ = nullptr;
    QWidget* stripPlace_ = nullptr;
    MusicNotice* musicNotice_ = nullptr;
    /// The context of the content's own connections to the session's concerns, made again with each session.
    std::unique_ptr<QObject> sessionBound_;
    Sheet* exportSheet_ = nullptr;
    Sheet* newVideoSheet_ = nullptr;
    Sheet* artDirectionSheet_ = nullptr;
};

} // namespace zoetra
