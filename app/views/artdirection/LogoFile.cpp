#include "app/views/artdirection/LogoFile.hpp"

#include "app/views/artdirection/ArtDirectionEdits.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/FileReading.hpp"

namespace zoetra::logoFile {
namespace {

/// The two paths name the same file (or would, once the destination exists).
bool sameFile(const std::filesystem::path& one, const std::filesystem::path& other)
{
    std::error_code ignored;
    return std::filesystem::weakly_canonical(one, ignored) == std::filesystem::weakly_canonical(other, ignored);
}

} // namespace

const std::vector<std::string>& extensions()
{
    static const std::vector<std::string> kinds{"svg", "png", "jpg", "jpeg", "pdf", "heic"};
    return kinds;
}

std::string copyIntoProject(const std::filesystem::path& chosen, const std::filesystem::path& root)
{
    const std::filesystem::path name = chosen.filename();
    const std::filesystem::path folder = root / "assets";
    const std::filesystem::path destination = folder / name;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw Error("Couldn't create " + folder.string() + ": " + error.message());
    if (!sameFile(chosen, destination)) {
        // The temporary copy's rename cannot replace a folder; said plainly here.
        if (std::filesystem::is_directory(destination, error))
            throw Error("Couldn't copy the logo: " + destination.string() + " is a folder.");
        writeFileAtomically(destination, readDocumentFile(chosen));
    }
    return "assets/" + name.string();
}

QCoro::Task<void> choose(QPointer<AppModel> model, std::shared_ptr<FileChooser> files)
{
    if (!model || !model->project())
        co_return;
    auto asking = files->chooseFile(prompt, extensions());
    const std::optional<std::filesystem::path> chosen = co_await asking;
    if (!model || !chosen || !model->project())
        co_return;
    std::string file;
    try {
        file = copyIntoProject(*chosen, model->project()->root);
    } catch (const std::exception& failure) {
        model->setHistoryError(std::string(failure.what()));
        co_return;
    }
    model->updateArtDirection(artDirectionEdits::setLogoFile(std::move(file)));
}

} // namespace zoetra::logoFile
