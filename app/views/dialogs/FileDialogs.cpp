#include "app/views/dialogs/FileDialogs.hpp"

#include "app/views/kit/FrontWindow.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QCoro/QCoroSignal>

namespace zoetra {
namespace {

/// Opens `dialog` in `folder`, or in the home folder when that is none: never
/// in the folder the program was started from, which means nothing to the user.
void showFirstIn(QFileDialog& dialog, const std::filesystem::path& folder)
{
    std::error_code error;
    dialog.setDirectory(std::filesystem::is_directory(folder, error) ? QString::fromStdString(folder.string())
                                                                     : QDir::homePath());
}

} // namespace

QWidget* FileDialogs::owner() const
{
    return window_ ? &frontWindow(*window_) : nullptr;
}

QFileDialog* FileDialogs::makeDialog(const std::string& prompt) const
{
    auto* dialog = new QFileDialog(owner());
    dialog->setWindowModality(window_ ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The prompt titles the window too: the toolkit's own title ("Find Directory") names no task.
    dialog->setWindowTitle(QString::fromStdString(prompt));
    dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
    return dialog;
}

QCoro::Task<std::optional<std::filesystem::path>> FileDialogs::chooseFolder(std::string prompt,
                                                                            std::filesystem::path startFolder)
{
    QFileDialog* dialog = makeDialog(prompt);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    showFirstIn(*dialog, startFolder);
    return answer(dialog);
}

QCoro::Task<std::optional<std::filesystem::path>> FileDialogs::chooseFile(std::string prompt,
                                                                          std::vector<std::string> extensions)
{
    QFileDialog* dialog = makeDialog(prompt);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const std::string& extension : extensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    showFirstIn(*dialog, {});
    return answer(dialog);
}

QCoro::Task<std::optional<std::filesystem::path>> FileDialogs::chooseAnyFile(std::string prompt,
                                                                             std::filesystem::path startFolder)
{
    QFileDialog* dialog = makeDialog(prompt);
    dialog->setFileMode(QFileDialog::ExistingFile);
    showFirstIn(*dialog, startFolder);
    return answer(dialog);
}

QCoro::Task<std::optional<std::filesystem::path>> FileDialogs::chooseSaveLocation(std::string proposedName,
                                                                                  FileType type,
                                                                                  std::filesystem::path folder)
{
    auto* dialog = new QFileDialog(owner());
    dialog->setWindowModality(window_ ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString extension = QString::fromStdString(type.extension);
    dialog->setNameFilter(QString::fromStdString(type.title) + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
    dialog->setDefaultSuffix(extension);
    dialog->setDirectory(QString::fromStdString(folder.string()));
    dialog->selectFile(QString::fromStdString(proposedName));
    return answer(dialog);
}

QCoro::Task<std::optional<std::filesystem::path>> FileDialogs::answer(QPointer<QFileDialog> dialog)
{
    // The window the dialog covers (a sheet, or the main window) has the keyboard back when it closes.
    const QPointer<QWidget> covered = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    dialog->open();
    // A window manager need not give a new dialog the keyboard (a composing
    // one often left it on the sheet behind): the dialog asks for it.
    dialog->raise();
    dialog->activateWindow();
    // The dialog lives until its answer is read: the wait ends through the dialog.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    giveFocusBackTo(covered);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return std::filesystem::path(chosen.front().toStdString());
}

void FileDialogs::giveFocusBackTo(QWidget* window)
{
    // A window manager may leave the window that the dialog covered without
    // telling it that it is active again (Qt then holds no active window, or
    // the hidden dialog): its fields would take keys but never hear that they
    // lost the focus, and a value typed there would not be committed when the
    // user clicks elsewhere.
    const QWidget* active = QApplication::activeWindow();
    if (window && window->isVisible() && (!active || !active->isVisible()))
        QApplication::setActiveWindow(window);
}

} // namespace zoetra
