#include "app/model/ProjectPaths.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace zoetra::projectPaths {
namespace {

std::vector<std::string_view> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        if (!part.empty())
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

constexpr std::array<std::string_view, 8> sourceExtensions{"tsx", "ts", "jsx", "js", "css", "svg", "png", "jpg"};

} // namespace

std::optional<std::string> sceneNamed(std::string_view path)
{
    const auto parts = components(path);
    if (parts.size() < 3 || parts[0] != "scenes")
        return std::nullopt;
    return std::string(parts[1]);
}

std::optional<std::string> relativeTo(const std::filesystem::path& root, const std::filesystem::path& file)
{
    const std::filesystem::path inside =
        file.is_absolute() ? file.lexically_normal().lexically_relative(root.lexically_normal()) : file.lexically_normal();
    const std::string text = inside.generic_string();
    if (text.empty() || text == "." || inside.is_absolute() || *inside.begin() == "..")
        return std::nullopt;
    return text;
}

bool isSource(std::string_view path)
{
    const auto parts = components(path);
    if (parts.empty())
        return false;
    const std::string_view name = parts.back();
    const auto dot = name.rfind('.');
    // A name that only starts with a dot (".tsx") has no extension.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view extension = name.substr(dot + 1);
    for (const std::string_view source : sourceExtensions)
        if (extension == source)
            return true;
    return false;
}

bool isProjectInput(std::string_view path) { return path.ends_with(".json") || isSource(path); }

std::filesystem::path newVideoFolder(const std::filesystem::path& base, std::string_view name)
{
    std::string folderName(name);
    std::replace(folderName.begin(), folderName.end(), '/', '-');
    std::filesystem::path folder = base / folderName;
    std::error_code ignored;
    for (int counter = 2; std::filesystem::exists(folder, ignored) || std::filesystem::is_symlink(folder, ignored);
         ++counter)
        folder = base / (folderName + " " + std::to_string(counter));
    return folder;
}

std::filesystem::path freeFileName(const std::filesystem::path& folder, const std::string& stem)
{
    std::filesystem::path name = folder / (stem + ".json");
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(name, ignored) || std::filesystem::is_symlink(name, ignored); ++n)
        name = folder / (stem + "-" + std::to_string(n) + ".json");
    return name;
}

} // namespace zoetra::projectPaths
