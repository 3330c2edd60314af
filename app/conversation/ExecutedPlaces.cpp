#include "app/conversation/ExecutedPlaces.hpp"

#include <deque>

namespace zoetra {
namespace {

bool isExecutedPlace(const std::filesystem::path& inside)
{
    if (!inside.empty() && *inside.begin() == ".zoetra")
        return true;
    std::filesystem::path previous;
    for (const std::filesystem::path& component : inside) {
        if (component == ".git" || (previous == "node_modules" && component == ".bin"))
            return true;
        previous = component;
    }
    return false;
}

/// Where the kernel takes the absolute `path`: part by part, each link
/// followed where it stands, so that a ".." after a link leaves the link's
/// target, not the link's folder. The part not there yet is taken as written
/// (a write makes it as such). None when the links loop.
std::optional<std::filesystem::path> resolvedThroughLinks(const std::filesystem::path& path)
{
    constexpr int mostLinks = 40; // as the kernel's own limit
    std::deque<std::filesystem::path> pending(path.begin(), path.end());
    std::filesystem::path resolved = path.root_path();
    bool beyondWhatExists = false;
    int links = 0;
    while (!pending.empty()) {
        const std::filesystem::path part = std::move(pending.front());
        pending.pop_front();
        if (part == part.root_path() && !part.empty()) {
            resolved = part;
            continue;
        }
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        std::filesystem::path next = resolved / part;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(next, error);
        if (!beyondWhatExists && std::filesystem::is_symlink(status)) {
            const std::filesystem::path target = std::filesystem::read_symlink(next, error);
            if (error || ++links > mostLinks)
                return std::nullopt;
            pending.insert(pending.begin(), target.begin(), target.end());
            continue;
        }
        beyondWhatExists = beyondWhatExists || !std::filesystem::exists(status);
        resolved = std::move(next);
    }
    return resolved;
}

} // namespace

std::optional<std::filesystem::path> pathInsideProject(const std::filesystem::path& projectRoot,
                                                       const std::string& name)
{
    const std::filesystem::path absoluteRoot = std::filesystem::absolute(projectRoot);
    const std::optional<std::filesystem::path> root = resolvedThroughLinks(absoluteRoot);
    const std::optional<std::filesystem::path> target = resolvedThroughLinks(absoluteRoot / name);
    if (!root || !target)
        return std::nullopt;
    std::filesystem::path inside = target->lexically_relative(*root);
    if (inside.empty() || *inside.begin() == ".." || inside == ".")
        return std::nullopt;
    return inside;
}

std::optional<std::string> executedPlace(const std::filesystem::path& projectRoot, const std::string& name)
{
    const std::optional<std::filesystem::path> inside = pathInsideProject(projectRoot, name);
    if (!inside || !isExecutedPlace(*inside))
        return std::nullopt;
    return inside->generic_string();
}

} // namespace zoetra
