#include "app/platform/DesktopIntegration.hpp"

#include "kit/support/DetachedStart.hpp"
#include "kit/support/ProcessRunner.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QWidget>
#include <QCoro/QCoroDBusPendingReply>

#include <chrono>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

QUrl fileUrl(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

/// The window the user works in: the active one, else the first visible one.
QWidget* mainWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            return widget;
    return nullptr;
}

/// Whether xdg-utils name a program for folders: without one, xdg-open only
/// complains on its standard error.
QCoro::Task<bool> folderProgramKnown()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        co_return false;
    ProcessSpec query{.executable = xdgMime.toStdString(), .arguments = {"query", "default", "inode/directory"}};
    try {
        const ProcessOutput answer = co_await ProcessRunner::run(std::move(query), 10s);
        co_return answer.status == 0 && !QString::fromStdString(answer.standardOutput).trimmed().isEmpty();
    } catch (const Error&) { // not startable, or an endless answer
        co_return false;
    }
}

QCoro::Task<bool> openWithFolderProgram(QUrl folder)
{
    const bool known = co_await folderProgramKnown();
    co_return known && QDesktopServices::openUrl(folder);
}

} // namespace

DesktopIntegration::DesktopIntegration(QDBusConnection bus, FolderOpener openFolder)
    : bus_(std::move(bus)), openFolder_(openFolder ? std::move(openFolder) : FolderOpener(openWithFolderProgram))
{
}

void DesktopIntegration::endTextEditing()
{
    // The window takes the focus from its field, which ends the field's editing.
    if (QWidget* window = QApplication::activeWindow())
        window->setFocus(Qt::OtherFocusReason);
}

void DesktopIntegration::copyText(const std::string& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

void DesktopIntegration::requestAttention()
{
    if (QWidget* window = mainWindow())
        QApplication::alert(window);
}

QCoro::Task<bool> DesktopIntegration::revealInFileManager(std::filesystem::path target)
{
    // The bus and the opener are copied: the coroutine may outlive this object.
    const QDBusConnection bus = bus_;
    const FolderOpener openFolder = openFolder_;
    if (bus.isConnected() && bus.interface()) {
        QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           QStringLiteral("org.freedesktop.FileManager1"),
                                                           QStringLiteral("ShowItems"));
        call << QStringList{fileUrl(target).toString()} << QString();
        // A file manager the bus can start is started for the call.
        const QDBusPendingReply<> reply = co_await QDBusPendingReply<>(bus.asyncCall(call));
        if (!reply.isError())
            co_return true;
    }
    co_return co_await openFolder(fileUrl(target.parent_path()));
}

bool DesktopIntegration::startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      const std::map<std::string, std::string>& environment)
{
    return startDetached(program, arguments, environment);
}

} // namespace zoetra
