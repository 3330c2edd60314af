#include "app/views/inspector/ProjectAssets.hpp"

#include "kit/core/io/PathSafety.hpp"

namespace zoetra::projectAssets {

std::optional<std::filesystem::path> file(const std::filesystem::path& root, std::string_view relative)
{
    return fileInsideProject(root, relative);
}

std::string copyIn(const std::filesystem::path& chosen, const std::filesystem::path& root, const std::string& folder)
{
    const std::filesystem::path destinationFolder = root / folder;
    std::filesystem::create_directories(destinationFolder);
    const std::filesystem::path name = chosen.filename();
    const std::filesystem::path destination = destinationFolder / name;
    if (!std::filesystem::exists(std::filesystem::symlink_status(destination)))
        std::filesystem::copy_file(chosen, destination);
    return folder + "/" + name.string();
}

} // namespace zoetra::projectAssets
