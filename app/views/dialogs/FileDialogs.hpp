#pragma once

#include "app/model/FileChooser.hpp"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace zoetra {

/// The open and save panels of the application: Qt's file dialogs, window-modal over
/// the main window, with the model's prompt on the confirming button.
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
    QFileDialog* makeDialog(const std::string& prompt) const;
    static QCoro::Task<std::optional<std::filesystem::path>> answer(QPointer<QFileDialog> dialog,
                                                                    QPointer<QWidget> window);
    /// Makes `window` the active one again once a dialog over it has closed.
    static void giveFocusBackTo(QWidget* window);

    QPointer<QWidget> window_;
};

} // namespace zoetra
