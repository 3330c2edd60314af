#include "kit/support/OutsidePackages.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <array>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

/// The package description in `folder`; none when there is none or it is no
/// JSON object (esbuild then reports it itself).
std::optional<JSONValue> descriptionIn(const fs::path& folder)
{
    try {
        std::optional<std::string> text = readDocumentFileIfPresent(folder / "package.json");
        if (!text)
            return std::nullopt;
        JSONValue description = JSONValue::decode(*text);
        return description.isObject() ? std::optional(std::move(description)) : std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::string changesTheBuild(const fs::path& folder, std::string_view member)
{
    return (folder / "package.json").string() + " outside the project would change how its scenes are built (\""
           + std::string(member) + "\")";
}

} // namespace

std::optional<std::string> outsidePackageDescription(const fs::path& root)
{
    std::error_code error;
    const fs::path project = fs::canonical(root, error);
    if (error)
        return std::nullopt;
    const std::optional<JSONValue> own = descriptionIn(project);
    const bool browserScopeFound = own && own->find("browser");
    bool nearestFound = own.has_value();
    for (fs::path folder = project.parent_path();; folder = folder.parent_path()) {
        if (const std::optional<JSONValue> description = descriptionIn(folder)) {
            if (!browserScopeFound && description->find("browser"))
                return changesTheBuild(folder, "browser");
            for (const std::string_view member : std::array<std::string_view, 2>{"sideEffects", "imports"})
                if (!nearestFound && description->find(member))
                    return changesTheBuild(folder, member);
            nearestFound = true;
        }
        if (folder == folder.parent_path())
            return std::nullopt;
    }
}

} // namespace zoetra
