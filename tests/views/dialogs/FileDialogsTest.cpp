#include "app/views/dialogs/FileDialogs.hpp"

#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// Answers the next file dialog that opens: picks `path` and confirms, or cancels.
void answerNextDialog(std::optional<std::filesystem::path> path, QString* prompt, QString* filter = nullptr,
                      QString* shownFolder = nullptr, QString* title = nullptr)
{
    QTimer::singleShot(0, [path, prompt, filter, shownFolder, title] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    dialog = found;
        }
        ASSERT_NE(dialog, nullptr);
        *prompt = dialog->labelText(QFileDialog::Accept);
        if (filter)
            *filter = dialog->nameFilters().join(";;");
        if (shownFolder)
            *shownFolder = dialog->directory().absolutePath();
        if (title)
            *title = dialog->windowTitle();
        if (!path) {
            dialog->reject();
            return;
        }
        dialog->selectFile(QString::fromStdString(path->string()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

/// A field that counts the times it heard it lost the focus.
class FocusCounter : public QLineEdit {
public:
    int focusOuts = 0;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        ++focusOuts;
        QLineEdit::focusOutEvent(event);
    }
};

TEST(FileDialogs, theWindowUnderAClosedDialogIsActiveAgainSoItsFieldsHearTheyLostTheFocus)
{
    test::TemporaryFolder folder;
    QWidget window;
    auto* typedIn = new FocusCounter;
    auto* clickedNext = new QLineEdit;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(typedIn);
    layout->addWidget(clickedNext);
    window.show();
    QApplication::setActiveWindow(&window);
    FileDialogs dialogs;
    dialogs.setWindow(&window);
    QString prompt;
    answerNextDialog(folder.path(), &prompt);
    ASSERT_TRUE(test::runTask(dialogs.chooseFolder("Open Project", folder.path())));

    // Left to itself, the platform keeps the hidden dialog as the active window.
    EXPECT_EQ(QApplication::activeWindow(), &window);
    typedIn->setFocus();
    typedIn->focusOuts = 0;
    clickedNext->setFocus();
    EXPECT_EQ(typedIn->focusOuts, 1) << "a value typed before the click is committed on leaving the field";
}

TEST(FileDialogs, aFolderIsChosenWithThePromptOnItsButtonAndInItsTitle)
{
    test::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "Launch");
    FileDialogs dialogs;
    QString prompt;
    QString shownFolder;
    QString title;
    answerNextDialog(folder.path() / "Launch", &prompt, nullptr, &shownFolder, &title);
    const auto chosen = test::runTask(dialogs.chooseFolder("Open Project", folder.path()));
    EXPECT_EQ(prompt, "Open Project");
    EXPECT_EQ(title, "Open Project") << "the window says what it is for, not the toolkit's \"Find Directory\"";
    EXPECT_EQ(shownFolder.toStdString(), folder.path().string()) << "shown first in the folder asked for";
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::canonical(*chosen), std::filesystem::canonical(folder.path() / "Launch"));

    answerNextDialog(std::nullopt, &prompt, nullptr, &shownFolder);
    EXPECT_FALSE(test::runTask(dialogs.chooseFolder("Open Project", folder.path() / "gone")));
    EXPECT_EQ(shownFolder, QDir::homePath()) << "a folder that is gone: the home folder, never the working one";
}

TEST(FileDialogs, aFileIsChosenAmongTheGivenTypesAndCancellingGivesNothing)
{
    test::TemporaryFolder folder;
    test::writeFile(folder.path() / "song.mp3", "ID3");
    FileDialogs dialogs;
    QString prompt, filter, shownFolder, title;
    answerNextDialog(folder.path() / "song.mp3", &prompt, &filter, &shownFolder, &title);
    const auto chosen = test::runTask(dialogs.chooseFile("Add Music", {"mp3", "wav"}));
    EXPECT_EQ(prompt, "Add Music");
    EXPECT_EQ(title, "Add Music");
    EXPECT_EQ(filter, "*.mp3 *.wav");
    EXPECT_EQ(shownFolder, QDir::homePath()) << "among the user's files, never the folder the program started in";
    EXPECT_EQ(chosen, folder.path() / "song.mp3");

    answerNextDialog(std::nullopt, &prompt);
    EXPECT_FALSE(test::runTask(dialogs.chooseFile("Add Image", {"png"})));
}

TEST(FileDialogs, aSaveDialogProposesTheNameAndAcceptsOnlyItsOneTypeAddingItsExtension)
{
    test::TemporaryFolder folder;
    FileDialogs dialogs;
    QString proposed, filter, startFolder;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        filter = dialog->nameFilters().join(";;");
        startFolder = dialog->directory().absolutePath();
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        dialog->selectFile(QStringLiteral("Launch"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto chosen =
        test::runTask(dialogs.chooseSaveLocation("Teaser.mov", {"QuickTime movie", "mov"}, folder.path()));
    EXPECT_EQ(startFolder.toStdString(), folder.path().string()) << "opens in the folder given";
    EXPECT_EQ(proposed, "Teaser.mov");
    EXPECT_EQ(filter, "QuickTime movie (*.mov)");
    EXPECT_EQ(chosen, folder.path() / "Launch.mov");
}

} // namespace
} // namespace zoetra
