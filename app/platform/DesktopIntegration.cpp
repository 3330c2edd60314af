#include "app/platform/DesktopIntegration.hpp"

#include "kit/support/DetachedStart.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QWidget>

namespace zoetra {
namespace {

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

} // namespace

DesktopIntegration::DesktopIntegration(QDBusConnection bus, FolderOpener openFolder)
    : bus_(std::move(bus)), openFolder_(openFolder ? std::move(openFolder)
                                                    : FolderOpener([](const QUrl& folder) { QDesktopServices::openUrl(folder); }))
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

void DesktopIntegration::revealInFileManager(const std::filesystem::path& target)
{
    const bool fileManagerRuns = bus_.isConnected() && bus_.interface() &&
                                 bus_.interface()->isServiceRegistered(fileManagerService).value();
    if (!fileManagerRuns) {
        openFolder_(fileUrl(target.parent_path()));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(target).toString()} << QString();
    bus_.asyncCall(call);
}

bool DesktopIntegration::startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                      const std::map<std::string, std::string>& environment)
{
    return startDetached(program, arguments, environment);
}

} // namespace zoetra
