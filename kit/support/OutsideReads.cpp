#include "kit/support/OutsideReads.hpp"

#include "kit/core/json/JSONValue.hpp"

#include <algorithm>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view unlisted = "The build did not list the files it read";

/// `path` resolved through every link; none when nothing is there (esbuild
/// lists modules of its own, as "(disabled):fs", that are no file).
std::optional<fs::path> resolved(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? std::nullopt : std::optional(std::move(real));
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

/// How the answer names the import `original` (as written) of `importer`.
std::string importNamed(const fs::path& importer, const std::string& original, const fs::path& workingDirectory,
                        const fs::path& entry)
{
    if (importer == entry.lexically_normal())
        return (entry.parent_path() / original).lexically_normal().lexically_relative(workingDirectory).string();
    return "\"" + original + "\" in " + importer.lexically_relative(workingDirectory).string();
}

/// The member `name` of `object` when it is a string.
const std::string* textMember(const JSONValue& object, std::string_view name)
{
    const JSONValue* member = object.isObject() ? object.find(name) : nullptr;
    return member && member->isString() ? &member->asString() : nullptr;
}

/// A project file that a package description left out of the bundle
/// ("(disabled):components/Headline"); esbuild's own stand-ins for the
/// built-in modules a package leaves out ("(disabled):fs", or a package's own
/// file under node_modules) are none.
std::optional<std::string> disabledProjectFile(std::string_view name)
{
    constexpr std::string_view disabled = "(disabled):";
    if (!name.starts_with(disabled))
        return std::nullopt;
    const std::string_view file = name.substr(disabled.size());
    const bool package = file.starts_with("node_modules/") || file.find("/node_modules/") != std::string_view::npos;
    if (file.find('/') == std::string_view::npos || package)
        return std::nullopt;
    return std::string(file) + " is left out of the build by a package description";
}

} // namespace

std::optional<std::string> outsideRead(const std::string& metafile, const fs::path& workingDirectory,
                                       const fs::path& entry, const std::vector<fs::path>& allowedFolders)
{
    JSONValue listing;
    try {
        listing = JSONValue::decode(metafile);
    } catch (const JSONValue::DecodeError&) {
        return std::string(unlisted);
    }
    const JSONValue* inputs = listing.isObject() ? listing.find("inputs") : nullptr;
    if (!inputs || !inputs->isObject())
        return std::string(unlisted);
    std::vector<fs::path> allowed;
    for (const fs::path& folder : allowedFolders)
        if (std::optional<fs::path> real = resolved(folder))
            allowed.push_back(std::move(*real));
    const auto isAllowed = [&allowed](const fs::path& file) {
        return std::any_of(allowed.begin(), allowed.end(), [&file](const fs::path& folder) { return isInside(file, folder); });
    };
    // Every import first, so that the answer names the import that read the file.
    for (const auto& [importerName, details] : inputs->asObject()) {
        const JSONValue* imports = details.isObject() ? details.find("imports") : nullptr;
        if (!imports || !imports->isArray())
            continue;
        const fs::path importer = (workingDirectory / importerName).lexically_normal();
        for (const JSONValue& import : imports->asArray()) {
            const std::string* path = textMember(import, "path");
            const JSONValue* external = import.isObject() ? import.find("external") : nullptr;
            if (!path || (external && external->isBool() && external->asBool()))
                continue;
            const std::optional<fs::path> file = resolved(workingDirectory / *path);
            if (file && !isAllowed(*file)) {
                const std::string* original = textMember(import, "original");
                return importNamed(importer, original ? *original : *path, workingDirectory, entry)
                       + " leads outside the project";
            }
        }
    }
    // Then every file read, the entry included, which nothing imports.
    for (const auto& [name, details] : inputs->asObject()) {
        if (std::optional<std::string> left = disabledProjectFile(name))
            return left;
        const std::optional<fs::path> file = resolved(workingDirectory / name);
        if (file && !isAllowed(*file))
            return fs::path(name).lexically_normal().string() + " leads outside the project";
    }
    return std::nullopt;
}

} // namespace zoetra
