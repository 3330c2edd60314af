/*
 * Frames the content view with the menus, the editing shortcuts and the rules for leaving. The
 * Quit command and the window's close button both pass through the export question, which can hold
 * them back while an export renders. The shortcuts are made again whenever the model's session
 * changes, while the menus are made once and turn to the model at each click. The update check
 * runs as a coroutine that writes its answer into a note beside the window.
 */
#include "app/views/window/MainWindow.hpp"

#include "app/model/ProjectMusic.hpp"
#include "app/session/AppModel.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/model/SoftwareUpdates.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/window/ExportQuitQuestion.hpp"
#include "app/views/window/UpdateCheckText.hpp"
#include "app/views/window/WindowToolbar.hpp"
#include "app/views/kit/BlockedWindowClose.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/Sheet.hpp"
#include "app/views/kit/ReadingOrder.hpp"
#include "app/views/stage/KeyboardShortcuts.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace zoetra {

// updates_ and desktop_ are copied from services before it is moved into the content, and the quit
// question needs the content's exporter. Members are initialised in the order the class declares
// them, not the order written here, so the declarations must keep this order.
MainWindow::MainWindow(AppModel& model, ContentServices services, QWidget* parent)
    : QMainWindow(parent), model_(model), updates_(services.updates), desktop_(services.desktop),
      content_(new ContentView(model, std::move(services), this)),
      exportQuitQuestion_(new ExportQuitQuestion(content_->exporter(), *this, &QCoreApplication::quit))
{
    setWindowTitle(plainWindowTitle(content_->title()));
    setCentralWidget(content_);
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    connect(content_, &ContentView::titleChanged, this,
            [this](const QString& title) { setWindowTitle(plainWindowTitle(title)); });
    makeMenus();
    // Needs the quit action, which makeMenus has just created.
    offerQuitOnSheets();
    new BlockedWindowClose(*this);
    connect(content_, &ContentView::settingsRequested, this, &MainWindow::settingsRequested);
    makeShortcuts();
    connect(&model_, &AppModel::sessionChanged, this, &MainWindow::makeShortcuts);
}

MainWindow::~MainWindow() = default;

void MainWindow::makeShortcuts()
{
    // The editing keys (undo, arrows, Delete, Space…) act on this window only, in the open project.
    // The keys of the project left go first, so that no key has two commands.
    shortcuts_.reset();
    // The assignment alone would not be enough: make_unique finishes the new set before the old
    // one is destroyed.
    shortcuts_ = std::make_unique<KeyboardShortcuts>(keyboardShortcutConcerns(model_), *this);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    const std::vector<QWidget*> regions{content_->toolbar(), content_->storyboardPlace(),
                                        content_->stagePlace(), content_->stripPlace(), content_->sidebarPlace()};
    // The base class moves the focus only when moveFocus returns false.
    return readingOrder::moveFocus(*this, regions, next) || QMainWindow::focusNextPrevChild(next);
}

void MainWindow::makeMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    commands_.newVideo = file->addAction(QStringLiteral("New Video\u2026"), QKeySequence(QStringLiteral("Ctrl+N")),
                                         this, [this] { model_.windowState().showNewVideo(true); });
    commands_.openProject = file->addAction(QStringLiteral("Open Project\u2026"),
                                            QKeySequence(QStringLiteral("Ctrl+O")), this,
                                            [this] { model_.presentOpenPanel(); });
    commands_.openSample = file->addAction(QStringLiteral("Open Sample Project"), this, [this] { model_.openSample(); });
    file->addSeparator();
    // The music object is asked for at the click, so the command reaches the one the model gives
    // at that moment and needs no new connection when the session changes.
    commands_.addMusic = file->addAction(QStringLiteral("Add Music\u2026"), QKeySequence(QStringLiteral("Ctrl+Shift+M")),
                                         this, [this] { model_.music().presentMusicPanel(); });
    file->addSeparator();
    commands_.settings = file->addAction(QStringLiteral("Settings\u2026"), QKeySequence(QStringLiteral("Ctrl+,")), this,
                                         &MainWindow::settingsRequested);
    commands_.settings->setMenuRole(QAction::PreferencesRole);
    commands_.quit = file->addAction(QStringLiteral("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), this,
                                     &MainWindow::quit);
    commands_.quit->setMenuRole(QAction::QuitRole);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    commands_.welcome = help->addAction(QStringLiteral("Welcome to Reelcraft"), this, &MainWindow::welcomeRequested);
    commands_.checkForUpdates = help->addAction(QStringLiteral("Check for Updates\u2026"), this,
                                                &MainWindow::checkForUpdates);
    // showUpdateCheck calls updates_ without testing it for null, so the command must stay off
    // when there is no service.
    commands_.checkForUpdates->setEnabled(updates_ != nullptr);
}

void MainWindow::offerQuitOnSheets()
{
    // An action's shortcut works in the windows of the widgets that hold it. Adding the same
    // action to the sheets lets Ctrl+Q reach quit while one of them is the active window.
    for (Sheet* sheet : {content_->exportSheet(), content_->newVideoSheet(), content_->artDirectionSheet()})
        sheet->addAction(commands_.quit);
}

void MainWindow::quit()
{
    // A false answer may still lead to a quit: the question then calls QCoreApplication::quit
    // through the callback given in the constructor.
    if (exportQuitQuestion_->clearToQuit())
        QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!exportQuitQuestion_->clearToQuit()) {
        // Ignoring the event keeps the window open while the question waits for its answer.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QMessageBox* MainWindow::updatesNote() const { return updatesNote_.data(); }

void MainWindow::checkForUpdates()
{
    // Asking again while the note is open brings that note forward and starts no second check.
    if (updatesNote_) {
        updatesNote_->raise();
        updatesNote_->activateWindow();
        return;
    }
    // Beside the window, not in its way: the package service may take a while.
    auto* note = new QMessageBox(QMessageBox::Information, QString::fromUtf8(updateCheckText::title),
                                 QString::fromUtf8(updateCheckText::checking), QMessageBox::Close, this);
    // The package service's own words may come into the sentence: never read as markup.
    note->setTextFormat(Qt::PlainText);
    note->setWindowModality(Qt::NonModal);
    note->setAttribute(Qt::WA_DeleteOnClose);
    updatesNote_ = note;
    note->show();
    // The check can outlast the note, which is deleted when the person closes it, so it gets a
    // QPointer instead of a plain pointer.
    detach(showUpdateCheck(QPointer(note)));
}

QCoro::Task<void> MainWindow::showUpdateCheck(QPointer<QMessageBox> note)
{
    // These copies live in the coroutine's frame and keep both services alive across the wait.
    // Nothing after the co_await uses the window's own members, and new code there should keep to
    // that.
    const std::shared_ptr<SoftwareUpdates> updates = updates_;
    const std::shared_ptr<DesktopServices> desktop = desktop_;
    const UpdateCheck found = co_await updates->check();
    // The pointer is null if the note was closed during the wait, and the answer is then dropped.
    if (!note)
        co_return;
    note->setText(updateCheckText::sentence(found));
    if (found.outcome != UpdateCheck::Outcome::available)
        co_return;
    // Without a store to open, the note keeps its sentence and gets no button.
    const auto store = updateCheckText::softwareStore([](const QString& name) { return QStandardPaths::findExecutable(name); });
    if (!store)
        co_return;
    QPushButton* open = note->addButton(QString::fromUtf8(updateCheckText::openSoftware), QMessageBox::AcceptRole);
    // The note is the connection's context, so the handler goes when the note does. The lambda
    // holds its own copies of the service and the store, because the coroutine has ended by the
    // time of a click.
    QObject::connect(open, &QPushButton::clicked, note, [desktop, store = *store] {
        std::vector<std::string> arguments;
        for (const QString& argument : store.arguments)
            arguments.push_back(argument.toStdString());
        desktop->startProgram(store.program.toStdString(), arguments, ShellEnvironment::processEnvironment());
    });
}

} // namespace zoetra
