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

} // namespace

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

std::optional<std::string> executedPlace(const std::filesystem::path& projectRoot, const std::string& name)
{
    const std::optional<std::filesystem::path> root = resolvedThroughLinks(projectRoot.lexically_normal());
    const std::optional<std::filesystem::path> target = resolvedThroughLinks((projectRoot / name).lexically_normal());
    if (!root || !target)
        return std::nullopt;
    const std::filesystem::path inside = target->lexically_relative(*root);
    if (inside.empty() || *inside.begin() == ".." || !isExecutedPlace(inside))
        return std::nullopt;
    return inside.generic_string();
}

} // namespace zoetra
