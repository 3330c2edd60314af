#include "app/platform/DesktopIntegration.hpp"

#include "testing/PrivateSessionBus.hpp"
#include "testing/RunTask.hpp"
#include "testing/WaitUntil.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDBusContext>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// A file manager of our own on a private bus, keeping what it is asked to show;
/// a refusing one answers every call with an error.
class RecordingFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    std::vector<QStringList> shown;
    bool refuses = false;

public slots:
    void ShowItems(const QStringList& uris, const QString&)
    {
        shown.push_back(uris);
        if (refuses)
            sendErrorReply(QDBusError::Failed, "no window");
    }
};

TEST(DesktopIntegration, theFileManagerShowsTheTargetOrItsFolderOpens)
{
    struct Case {
        const char* name;
        std::optional<bool> fileManagerRefuses; ///< none: no file manager on the bus
        bool folderOpens;
        bool shown;
        bool folderAsked;
    };
    const Case cases[] = {
        {"the file manager shows it", false, false, true, false},
        {"no file manager, the folder opens", std::nullopt, true, true, true},
        {"no file manager, nothing opens folders", std::nullopt, false, false, true},
        {"the file manager refuses, the folder opens", true, true, true, true},
        {"the file manager refuses, nothing opens folders", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateSessionBus bus;
        QDBusConnection client = bus.connect("desktop-client");
        ASSERT_TRUE(client.isConnected()) << "dbus-daemon could not start";
        std::vector<QUrl> opened;
        DesktopIntegration desktop(client, [&opened, &c](QUrl folder) -> QCoro::Task<bool> {
            opened.push_back(folder);
            co_return c.folderOpens;
        });
        QDBusConnection serviceSide = bus.connect("file-manager");
        RecordingFileManager fileManager;
        fileManager.refuses = c.fileManagerRefuses.value_or(false);
        if (c.fileManagerRefuses) {
            ASSERT_TRUE(serviceSide.registerObject("/org/freedesktop/FileManager1", &fileManager,
                                                   QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(serviceSide.registerService("org.freedesktop.FileManager1"));
        }

        EXPECT_EQ(test::runTask(desktop.revealInFileManager("/projects/Launch film/scenes/intro")), c.shown);
        EXPECT_EQ(fileManager.shown, c.fileManagerRefuses ? std::vector{QStringList{"file:///projects/Launch film/scenes/intro"}}
                                                          : std::vector<QStringList>{});
        EXPECT_EQ(opened, c.folderAsked ? std::vector{QUrl::fromLocalFile("/projects/Launch film/scenes")} : std::vector<QUrl>{});
        QDBusConnection::disconnectFromBus("file-manager");
        QDBusConnection::disconnectFromBus("desktop-client");
    }
}

TEST(DesktopIntegration, copyingReplacesWhateverTheClipboardHeld)
{
    auto* data = new QMimeData;
    data->setData("image/png", QByteArray("\x89PNG", 4));
    QApplication::clipboard()->setMimeData(data);
    DesktopIntegration desktop(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
    desktop.copyText("/projects/Launch");
    EXPECT_EQ(QApplication::clipboard()->text(), "/projects/Launch");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("image/png"));
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST(DesktopIntegration, endingTextEditingTakesTheFocusFromTheField)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(field);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_TRUE(test::waitUntil([field] { return field->hasFocus(); }, std::chrono::seconds(5)));
    DesktopIntegration desktop(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus-2"));
    desktop.endTextEditing();
    EXPECT_FALSE(field->hasFocus());
    QDBusConnection::disconnectFromBus("no-bus-2");
}

TEST(DesktopIntegration, aProgramStartsDetachedWithItsArgumentList)
{
    const auto marker = std::filesystem::temp_directory_path() / ("desktop-start-" + std::to_string(::getpid()));
    DesktopIntegration desktop(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus-3"));
    ASSERT_TRUE(desktop.startProgram("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", "a b; c", marker.string()},
                                     {{"PATH", "/usr/bin:/bin"}}));
    ASSERT_TRUE(test::waitUntil([&marker] { return std::filesystem::exists(marker) && std::filesystem::file_size(marker) == 6; }));
    std::filesystem::remove(marker);
    EXPECT_FALSE(desktop.startProgram("/nonexistent/editor", {}, {}));
    QDBusConnection::disconnectFromBus("no-bus-3");
}

} // namespace
} // namespace zoetra

#include "DesktopIntegrationTest.moc"
