#include "app/views/inspector/ProjectAssets.hpp"

#include "kit/core/io/PathSafety.hpp"

namespace zoetra::projectAssets {

std::optional<std::filesystem::path> file(const std::filesystem::path& root, std::string_view relative)
{
    return fileInsideProject(root, relative);
}

} // namespace zoetra::projectAssets
