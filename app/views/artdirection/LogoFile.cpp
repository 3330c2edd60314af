/*
 * Carries a logo choice as a coroutine from the panel to the art direction, checking its ground
 * again after the wait.
 */
#include "app/views/artdirection/LogoFile.hpp"

#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/artdirection/ArtDirectionEdits.hpp"

#include <QPointer>

namespace zoetra::logoFile {

const std::vector<std::string>& extensions()
{
    static const std::vector<std::string> kinds{"svg", "png", "jpg", "jpeg", "pdf", "heic"};
    return kinds;
}

QCoro::Task<void> choose(Concerns concerns, std::shared_ptr<FileChooser> files)
{
    if (!concerns.openProject.project())
        co_return;
    // The concerns go together, with their model: the art direction still there means all of them are.
    const QPointer<ProjectArtDirection> alive = &concerns.artDirection;
    // The coroutine holds its own share of the chooser, which therefore lives while the panel is
    // open.
    auto asking = files->chooseFile(prompt, extensions());
    const std::optional<std::filesystem::path> chosen = co_await asking;
    // alive is tested first: the other concerns are references and may be used only if it still
    // stands.
    if (!alive || !chosen || !concerns.openProject.project())
        co_return;
    if (std::optional<std::string> file = concerns.projectFiles.importLogo(*chosen))
        concerns.artDirection.update(artDirectionEdits::setLogoFile(std::move(*file)));
}

} // namespace zoetra::logoFile
