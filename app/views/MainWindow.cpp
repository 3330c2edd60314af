#include "app/views/MainWindow.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/agents/ModelMenu.hpp"
#include "app/views/stage/KeyboardShortcuts.hpp"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

namespace zoetra {

QString MainWindow::updatesNote()
{
    return QStringLiteral("Reelcraft updates come with your system's packages. Use your system's software updates "
                          "to get the newest version.");
}

MainWindow::MainWindow(AppModel& model, ContentServices services, QWidget* parent)
    : QMainWindow(parent), model_(model), content_(new ContentView(model, std::move(services), this))
{
    setWindowTitle(content_->title());
    setCentralWidget(content_);
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    connect(content_, &ContentView::titleChanged, this, &MainWindow::setWindowTitle);
    makeMenus();
    if (auto* modelMenu = content_->findChild<ModelMenu*>())
        connect(modelMenu, &ModelMenu::settingsRequested, this, &MainWindow::settingsRequested);
    // The editing keys (undo, arrows, Delete, Space…) act on this window only.
    new KeyboardShortcuts(model_, *this);
}

void MainWindow::makeMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    commands_.newVideo = file->addAction(QStringLiteral("New Video\u2026"), QKeySequence(QStringLiteral("Ctrl+N")),
                                         this, [this] { model_.setShowingNewVideo(true); });
    commands_.openProject = file->addAction(QStringLiteral("Open Project\u2026"),
                                            QKeySequence(QStringLiteral("Ctrl+O")), this,
                                            [this] { model_.presentOpenPanel(); });
    commands_.openSample = file->addAction(QStringLiteral("Open Sample Project"), this, [this] { model_.openSample(); });
    file->addSeparator();
    commands_.addMusic = file->addAction(QStringLiteral("Add Music\u2026"), QKeySequence(QStringLiteral("Ctrl+Shift+M")),
                                         this, [this] { model_.presentMusicPanel(); });
    file->addSeparator();
    commands_.settings = file->addAction(QStringLiteral("Settings\u2026"), QKeySequence(QStringLiteral("Ctrl+,")), this,
                                         &MainWindow::settingsRequested);
    commands_.settings->setMenuRole(QAction::PreferencesRole);
    commands_.quit = file->addAction(QStringLiteral("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), qApp,
                                     &QCoreApplication::quit);
    commands_.quit->setMenuRole(QAction::QuitRole);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    commands_.welcome = help->addAction(QStringLiteral("Welcome to Reelcraft"), this, &MainWindow::welcomeRequested);
    commands_.checkForUpdates = help->addAction(QStringLiteral("Check for Updates\u2026"), this,
                                                &MainWindow::showUpdatesNote);
}

void MainWindow::showUpdatesNote()
{
    auto* note = new QMessageBox(QMessageBox::Information, QStringLiteral("Check for Updates"), updatesNote(),
                                 QMessageBox::Ok, this);
    note->setWindowModality(Qt::WindowModal);
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->open();
}

} // namespace zoetra
