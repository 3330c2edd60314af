#pragma once

#include "app/views/window/ContentView.hpp"

#include <QMainWindow>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <memory>

class QAction;
class QMessageBox;

namespace zoetra {

class AppModel;
class ExportQuitQuestion;
class KeyboardShortcuts;

/// The application's main window: the content view under the menu bar,
/// titled with the open project's name. 1440 × 900 at first, never smaller
/// than 1100 × 720.
///
/// Its menus: File (New Video… Ctrl+N, Open Project… Ctrl+O, Open Sample
/// Project, Add Music… Ctrl+Shift+M, Settings… Ctrl+,, Quit Ctrl+Q) and Help
/// (Welcome to Reelcraft, Check for Updates…); each is one model call or
/// window action. "Check for Updates…" asks the system's package service in
/// a note beside the window, which offers to open the software store when a
/// newer version is there. Quit (and the window's close) work with a sheet
/// up; while an export runs they ask first.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1440, 900};
    static constexpr QSize minimumContentSize{1100, 720};

    /// The menu commands, for the application and for tests.
    struct Commands {
        QAction* newVideo = nullptr;
        QAction* openProject = nullptr;
        QAction* openSample = nullptr;
        QAction* addMusic = nullptr;
        QAction* quit = nullptr;
        QAction* welcome = nullptr;
        QAction* checkForUpdates = nullptr;
        QAction* settings = nullptr;
    };

    MainWindow(AppModel& model, ContentServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView* content() const { return content_; }
    const Commands& commands() const { return commands_; }
    /// The editing keys of the open project.
    KeyboardShortcuts* shortcuts() const { return shortcuts_.get(); }
    /// The note of "Check for Updates…" while it is open, else null.
    QMessageBox* updatesNote() const;
    /// What Quit asks while an export runs.
    ExportQuitQuestion& exportQuitQuestion() const { return *exportQuitQuestion_; }

signals:
    /// "Welcome to Reelcraft" was chosen: the welcome window should come to the front.
    void welcomeRequested();
    /// "Settings…" (or the model menu's "Agent Settings…") was chosen: the settings window should come to the front.
    void settingsRequested();

protected:
    /// Closing the window quits, unless an export runs and the person keeps it.
    void closeEvent(QCloseEvent* event) override;
    /// Tab goes through the toolbar, the stage (or the storyboard), the
    /// scene strip and the sidebar, each in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    void makeMenus();
    /// Quit works from the sheets too, which hold the keyboard while they are up.
    void offerQuitOnSheets();
    void quit();
    void makeShortcuts();
    void checkForUpdates();
    QCoro::Task<void> showUpdateCheck(QPointer<QMessageBox> note);

    AppModel& model_;
    std::shared_ptr<SoftwareUpdates> updates_;
    std::shared_ptr<DesktopServices> desktop_;
    ContentView* content_;
    /// Not a child of the window: a project opened while the window shows
    /// replaces it, and the window may be walking its children then.
    std::unique_ptr<KeyboardShortcuts> shortcuts_;
    Commands commands_;
    ExportQuitQuestion* exportQuitQuestion_;
    QPointer<QMessageBox> updatesNote_;
};

} // namespace zoetra
