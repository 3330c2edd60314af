/*
 * Joins a document's relative path to the project root in two passes: each component is checked as
 * text, then links are resolved on disk and the result must lie below the resolved root.
 */
#include "kit/core/io/PathSafety.hpp"

#include <algorithm>

namespace zoetra {
namespace {

/// Whether `path` lies strictly below `folder`, both absolute and free of links, "." and "..".
bool liesBelow(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // Whole components are compared, so "/p/ab" is not below "/p/a"; equal paths fail, since
    // nothing of the path is left over.
    const auto [pathPart, folderPart] = std::mismatch(path.begin(), path.end(), folder.begin(), folder.end());
    return folderPart == folder.end() && pathPart != path.end();
}

} // namespace

bool isSafePathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> fileInsideProject(const std::filesystem::path& root, std::string_view relative)
{
    std::filesystem::path file = root;
    // The last component sets the end to npos, which stops the loop. "a//b", "a/" and "/a" each
    // yield an empty component and are refused.
    for (std::size_t start = 0, end = 0; end != std::string_view::npos; start = end + 1) {
        end = relative.find('/', start);
        const std::string_view component = relative.substr(start, end - start);
        if (!isSafePathComponent(component))
            return std::nullopt;
        file /= std::string(component);
    }
    std::error_code error;
    const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, error);
    if (error)
        return std::nullopt;
    const std::filesystem::path realFile = std::filesystem::weakly_canonical(file, error);
    if (error || !liesBelow(realFile, realRoot))
        return std::nullopt;
    return file;
}

} // namespace zoetra
