#include "app/views/window/MusicDrop.hpp"

#include "app/model/ProjectMusic.hpp"

#include <QFileInfo>

#include <algorithm>

namespace zoetra::musicDrop {

std::optional<std::filesystem::path> choose(const QList<QUrl>& urls)
{
    const std::vector<std::string> types = ProjectMusic::audioTypes();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const std::string extension = QFileInfo(url.path()).suffix().toLower().toStdString();
        if (std::find(types.begin(), types.end(), extension) != types.end())
            return std::filesystem::path(url.toLocalFile().toStdString());
    }
    return std::nullopt;
}

} // namespace zoetra::musicDrop
