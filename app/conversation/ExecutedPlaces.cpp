#include "app/conversation/ExecutedPlaces.hpp"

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

/// `path` with its deepest existing part resolved through every link and the
/// rest (not there yet) appended; none when that part is a link that leads
/// nowhere, through which a write would create a file wherever it points.
std::optional<std::filesystem::path> resolvedThroughLinks(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path existing = path;
    std::filesystem::path rest;
    while (!std::filesystem::exists(std::filesystem::symlink_status(existing, error))) {
        if (!existing.has_relative_path())
            return std::nullopt;
        rest = rest.empty() ? existing.filename() : existing.filename() / rest;
        existing = existing.parent_path();
    }
    const std::filesystem::path resolved = std::filesystem::canonical(existing, error);
    if (error)
        return std::nullopt;
    return rest.empty() ? resolved : resolved / rest;
}

} // namespace

std::optional<std::filesystem::path> pathInsideProject(const std::filesystem::path& projectRoot,
                                                       const std::string& name)
{
    const std::optional<std::filesystem::path> root = resolvedThroughLinks(projectRoot.lexically_normal());
    const std::optional<std::filesystem::path> target = resolvedThroughLinks((projectRoot / name).lexically_normal());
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
