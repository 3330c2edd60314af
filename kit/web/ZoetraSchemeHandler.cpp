#include "kit/web/ZoetraSchemeHandler.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/resources/ZoetraResources.hpp"

#include <QMimeDatabase>

#include <system_error>

namespace zoetra {

namespace {

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/// Whether `path` names something strictly below `root` (both normal, absolute, without trailing slashes).
bool isInside(const std::string& path, const std::string& root)
{
    const std::string prefix = root == "/" ? root : root + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

std::optional<QByteArray> readRegularFile(const std::filesystem::path& file)
{
    try {
        return QByteArray::fromStdString(readWholeFile(file));
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

QByteArray ZoetraSchemeHandler::Response::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return {};
}

ZoetraSchemeHandler::ZoetraSchemeHandler() : ZoetraSchemeHandler(ZoetraResources::web()) {}

ZoetraSchemeHandler::ZoetraSchemeHandler(std::filesystem::path webFolder) : webFolder_(std::move(webFolder)) {}

std::optional<std::filesystem::path> ZoetraSchemeHandler::rootFolder(const std::string& name) const
{
    if (name == "web")
        return webFolder_;
    if (name == "project")
        return projectRoot;
    if (name == "build" && projectRoot)
        return *projectRoot / ".zoetra" / "build";
    return std::nullopt;
}

std::optional<std::filesystem::path> ZoetraSchemeHandler::resolve(const QString& path) const
{
    const std::string text = path.toStdString();
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    const auto nameStart = text.find_first_not_of('/');
    if (nameStart == std::string::npos)
        return std::nullopt;
    const auto nameEnd = text.find('/', nameStart);
    if (nameEnd == std::string::npos || nameEnd + 1 >= text.size())
        return std::nullopt;
    const auto root = rootFolder(text.substr(nameStart, nameEnd - nameStart));
    if (!root)
        return std::nullopt;

    const std::string rootPath = withoutTrailingSlash(root->lexically_normal().string());
    const std::filesystem::path candidate =
        std::filesystem::path(rootPath + "/" + text.substr(nameEnd + 1)).lexically_normal();
    if (!isInside(candidate.string(), rootPath))
        return std::nullopt;
    // Symbolic links may point anywhere: the file is served only when its real
    // place is inside the root's real place.
    std::error_code error;
    const std::filesystem::path realRoot = std::filesystem::canonical(*root, error);
    if (error)
        return std::nullopt;
    std::filesystem::path realFile = std::filesystem::canonical(candidate, error);
    if (error || !isInside(realFile.string(), realRoot.string()))
        return std::nullopt;
    return realFile;
}

QByteArray ZoetraSchemeHandler::mimeType(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    if (extension == ".mjs" || extension == ".js")
        return "text/javascript";
    if (extension == ".html")
        return "text/html";
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QString::fromStdString(file.filename().string()), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return "application/octet-stream";
    return type.name().toUtf8();
}

ZoetraSchemeHandler::Response ZoetraSchemeHandler::respond(const QUrl& url) const
{
    Response response;
    const auto file = resolve(url.path(QUrl::FullyDecoded));
    if (!file)
        return response;
    auto data = readRegularFile(*file);
    if (!data)
        return response;
    response.status = 200;
    response.headers = {
        {"Content-Type", mimeType(*file)},
        {"Content-Length", QByteArray::number(data->size())},
        {"Cache-Control", "no-store"},
    };
    response.body = std::move(*data);
    return response;
}

} // namespace zoetra
