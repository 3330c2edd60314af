#include "app/views/artdirection/LogoFile.hpp"

#include "app/views/artdirection/ArtDirectionEdits.hpp"

namespace zoetra::logoFile {

const std::vector<std::string>& extensions()
{
    static const std::vector<std::string> kinds{"svg", "png", "jpg", "jpeg", "pdf", "heic"};
    return kinds;
}

QCoro::Task<void> choose(QPointer<AppModel> model, std::shared_ptr<FileChooser> files)
{
    if (!model || !model->timing().project())
        co_return;
    auto asking = files->chooseFile(prompt, extensions());
    const std::optional<std::filesystem::path> chosen = co_await asking;
    if (!model || !chosen || !model->timing().project())
        co_return;
    if (std::optional<std::string> file = model->projectFiles().importLogo(*chosen))
        model->artDirection().update(artDirectionEdits::setLogoFile(std::move(*file)));
}

} // namespace zoetra::logoFile
