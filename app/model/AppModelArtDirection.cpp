#include "app/model/AppModel.hpp"

#include "kit/core/io/FileReading.hpp"

namespace zoetra {

void AppModel::loadArtDirection()
{
    if (!project_)
        return;
    const std::filesystem::path root = project_->root;
    // The echo of this program's own write is not read back.
    if (lastWrittenArtDirection_) {
        try {
            if (readDocumentFile(ArtDirection::url(root)) == *lastWrittenArtDirection_)
                return;
        } catch (const std::exception&) {
            // Unreadable: the load below reports it.
        }
    }
    try {
        setArtDirection(ArtDirection::load(root));
        setArtDirectionError(std::nullopt);
    } catch (const std::exception&) {
        setArtDirectionError(std::string(artDirectionUnreadable));
    }
}

} // namespace zoetra
