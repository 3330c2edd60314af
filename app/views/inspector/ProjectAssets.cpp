#include "app/views/inspector/ProjectAssets.hpp"

#include "kit/core/io/PathSafety.hpp"

namespace zoetra::projectAssets {

std::optional<std::filesystem::path> file(const std::filesystem::path& root, std::string_view relative)
{
    if (relative.empty())
        return std::nullopt;
    std::filesystem::path joined = root;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = relative.find('/', start);
        const std::string_view component = relative.substr(start, end - start);
        if (!isSafePathComponent(component))
            return std::nullopt;
        joined /= std::string(component);
        if (end == std::string_view::npos)
            return joined;
        start = end + 1;
    }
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
