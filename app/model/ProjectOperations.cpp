/*
 * Binds the model's project operations to the real installer and importers. The two coroutines
 * adapt importer calls to the signatures the struct asks for, and `real` puts everything together.
 */
#include "app/model/ProjectOperations.hpp"

#include "kit/media/MusicImporter.hpp"
#include "kit/support/ProjectInstaller.hpp"

namespace zoetra {
namespace {

QCoro::Task<DocumentChanges> importMusicWithDefaultDetector(std::filesystem::path music, std::filesystem::path root)
{
    // Just the written documents are passed on; the rest of the import's result is dropped.
    MusicImporter::ImportedMusic imported = co_await MusicImporter::importMusic(std::move(music), std::move(root));
    co_return std::move(imported.written);
}

QCoro::Task<WebsiteImporter::Reading> readWithNewImporter(QUrl address, std::filesystem::path root)
{
    // Lives in the coroutine's frame, so it lasts until the awaited reading is done.
    WebsiteImporter importer;
    co_return co_await importer.read(std::move(address), std::move(root));
}

} // namespace

ProjectOperations ProjectOperations::real()
{
    // Filled by position, so the entries must keep the order of the struct's fields.
    return ProjectOperations{
        [](const std::filesystem::path& root) { return ProjectInstaller::installGuides(root); },
        [](const std::filesystem::path& destination) { ProjectInstaller::createSample(destination); },
        [](const std::filesystem::path& root, const Brief& brief, const std::optional<std::filesystem::path>& logo) {
            ProjectInstaller::createProject(root, brief, logo);
        },
        importMusicWithDefaultDetector,
        readWithNewImporter,
        WebsiteImporter::writeProse,
    };
}

} // namespace zoetra
