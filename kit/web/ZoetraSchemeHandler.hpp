#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace zoetra {

/// Answers the `zoetra` URL scheme that every player web view loads through:
/// zoetra://app/<root>/<path>, where <root> is "web" (the application's web
/// resources), "project" (the open project's folder) or "build" (the project's
/// .zoetra/build folder of scene modules). Only the percent-decoded path counts;
/// host, query and fragment play no part in finding the file.
///
/// Both web-view back ends use this one handler: the Qt WebEngine scheme handler
/// of the live preview and the request interception of headless Chromium. A path
/// that leaves its root after removing "." and ".." pieces, holds a NUL, or
/// names a file whose real place (symbolic links followed) is outside the root's
/// real place, is answered 404, like every other failure (missing root, missing
/// file, folder, unreadable file). Answers carry no CORS header: every page that
/// loads these files is on the scheme itself. Each request reads the file afresh;
/// nothing is cached.
class ZoetraSchemeHandler {
public:
    struct Response {
        int status = 404;
        std::vector<std::pair<QByteArray, QByteArray>> headers; // in sending order
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    /// A handler for the application's web resources folder and no project.
    ZoetraSchemeHandler();
    /// A handler serving the given folder as "web" (tests use their own).
    explicit ZoetraSchemeHandler(std::filesystem::path webFolder);

    std::optional<std::filesystem::path> projectRoot;

    /// The full answer to a request for `url`.
    Response respond(const QUrl& url) const;

    /// The real place of the file a decoded URL path names, or nothing.
    std::optional<std::filesystem::path> resolve(const QString& path) const;

    /// The content type for a file, by its extension.
    static QByteArray mimeType(const std::filesystem::path& file);

    static constexpr const char* scheme = "zoetra";
    /// The address of the player page.
    static QUrl playerPage() { return QUrl(QStringLiteral("zoetra://app/web/player.html")); }

private:
    std::optional<std::filesystem::path> rootFolder(const std::string& name) const;

    std::filesystem::path webFolder_;
};

} // namespace zoetra
