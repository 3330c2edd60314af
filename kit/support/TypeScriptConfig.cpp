#include "kit/support/TypeScriptConfig.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/json/JSONWithComments.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra::typeScriptConfig {
namespace {

namespace fs = std::filesystem;

/// The names esbuild looks for in a folder, in its order.
constexpr std::array<std::string_view, 2> configNames{"tsconfig.json", "jsconfig.json"};

/// How many configurations one may extend in a row (a loop ends here too).
constexpr int longestChain = 16;

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

bool isInside(const fs::path& path, const fs::path& root)
{
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

/// The configurations the text `extends` (a name or a list of names). A member
/// can only be spelled "extends" literally or with escapes, so a text with
/// neither has none; any other text must read as JSON (comments allowed).
std::vector<std::string> extendedBy(const std::string& text, const std::string& file)
{
    if (text.find("extends") == std::string::npos && text.find('\\') == std::string::npos)
        return {};
    JSONValue config;
    try {
        config = decodeJSONWithComments(text);
    } catch (const JSONValue::DecodeError& error) {
        throw Error(file + ": " + error.description());
    }
    const JSONValue* extends = config.isObject() ? config.find("extends") : nullptr;
    std::vector<std::string> names;
    if (extends && extends->isString())
        names.push_back(extends->asString());
    if (extends && extends->isArray())
        for (const JSONValue& name : extends->asArray())
            if (name.isString())
                names.push_back(name.asString());
    return names;
}

/// Where esbuild finds the configuration `name` extended from `folder`: the
/// path as written, else with ".json" added. A package name is refused.
fs::path extendedFile(const fs::path& folder, const std::string& name, const std::string& file)
{
    const bool isPath = name.starts_with("./") || name.starts_with("../") || name.starts_with("/");
    if (!isPath)
        throw Error(quoted(name) + " in " + file + " names no file of the project");
    fs::path target = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
    std::error_code ignored;
    if (!fs::exists(target, ignored) && !name.ends_with(".json"))
        target += ".json";
    return fs::weakly_canonical(target, ignored);
}

/// Checks the configuration `file` (relative to `root`, whose resolved path is
/// `resolvedRoot`) and, in turn, every configuration it extends.
void checkChain(const fs::path& root, const fs::path& resolvedRoot, const std::string& file, int depth)
{
    const std::string text = readDocumentBytes(root, file); // a link or a linked folder is refused
    for (const std::string& name : extendedBy(text, file)) {
        const fs::path target = extendedFile((resolvedRoot / file).parent_path(), name, file);
        if (!isInside(target, resolvedRoot))
            throw Error(quoted(name) + " in " + file + " leads outside the project");
        if (depth == longestChain)
            throw Error(file + " extends more than " + std::to_string(longestChain) + " configurations in a row");
        std::error_code ignored;
        if (fs::exists(target, ignored))
            checkChain(root, resolvedRoot, target.lexically_relative(resolvedRoot).string(), depth + 1);
    }
}

} // namespace

std::optional<fs::path> forBuild(const fs::path& root)
{
    for (const std::string_view name : configNames) {
        const fs::path file = root / name;
        std::error_code ignored;
        if (fs::symlink_status(file, ignored).type() == fs::file_type::not_found)
            continue;
        checkChain(root, fs::weakly_canonical(root, ignored), std::string(name), 0);
        return file;
    }
    return std::nullopt;
}

} // namespace zoetra::typeScriptConfig
