#pragma once

#include "app/model/DesktopServices.hpp"

#include <QDBusConnection>
#include <QUrl>

#include <functional>

namespace zoetra {

/// What the model asks of the desktop, done with the application's windows,
/// the clipboard, the session bus's file manager and the process layer.
class DesktopIntegration : public DesktopServices {
public:
    /// Opens a folder in the desktop's default way (the fallback of
    /// `revealInFileManager` when no file manager answers on the bus);
    /// resolves to whether something opened it.
    using FolderOpener = std::function<QCoro::Task<bool>(QUrl folder)>;

    explicit DesktopIntegration(QDBusConnection bus = QDBusConnection::sessionBus(), FolderOpener openFolder = {});

    void endTextEditing() override;
    void copyText(const std::string& text) override;
    void requestAttention() override;
    /// Asks the freedesktop file manager to show the item selected; without
    /// one on the bus (or when it refuses), opens the item's folder.
    QCoro::Task<bool> revealInFileManager(std::filesystem::path target) override;
    bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) override;

private:
    QDBusConnection bus_;
    FolderOpener openFolder_;
};

} // namespace zoetra
