#pragma once

#include "app/model/FileChooser.hpp"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace zoetra {

/// The open and save panels of the application: Qt's file dialogs, window-modal over
/// the main window (over the sheet in front of it when one is up, as the export
/// sheet's save dialog), with the model's prompt on the confirming button. A
/// dialog takes the keyboard as it opens and gives it back as it closes.
class FileDialogs : public FileChooser {
public:
    /// `window`: the window the dialogs belong to (none: application-modal).
    void setWindow(QWidget* window) { window_ = window; }

    QCoro::Task<std::optional<std::filesystem::path>> chooseFolder(std::string prompt,
                                                                  std::filesystem::path startFolder) override;
    QCoro::Task<std::optional<std::filesystem::path>> chooseFile(std::string prompt,
                                                                 std::vector<std::string> extensions) override;
    QCoro::Task<std::optional<std::filesystem::path>> chooseAnyFile(std::string prompt,
                                                                    std::filesystem::path startFolder) override;
    QCoro::Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string proposedName, FileType type,
                                                                         std::filesystem::path folder) override;

private:
    /// The window a dialog opens over now.
    QWidget* owner() const;
    QFileDialog* makeDialog(const std::string& prompt) const;
    static QCoro::Task<std::optional<std::filesystem::path>> answer(QPointer<QFileDialog> dialog);
    /// Makes `window` the active one again once a dialog over it has closed.
    static void giveFocusBackTo(QWidget* window);

    QPointer<QWidget> window_;
};

} // namespace zoetra
