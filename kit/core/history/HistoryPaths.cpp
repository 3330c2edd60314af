/*
 * Checks scope keys and file paths, and maps a scope key to its work-tree path. ofScope does not
 * check its argument, so isUsableScope has to accept a key before it is mapped.
 */
#include "kit/core/history/HistoryPaths.hpp"

#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/io/PathSafety.hpp"

#include <algorithm>

namespace zoetra::historyPaths {
namespace {

constexpr std::string_view scenePrefix = SessionScope::scenePrefix;

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
        // control characters without the cast.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

/// The scene id of a "scene:<id>" key, empty for other keys.
std::string_view sceneId(std::string_view scope)
{
    return scope.starts_with(scenePrefix) ? scope.substr(scenePrefix.size()) : std::string_view();
}

} // namespace

bool isUsableScope(std::string_view scope)
{
    if (hasControlCharacter(scope))
        return false;
    return !scope.starts_with(scenePrefix) || isSafePathComponent(sceneId(scope));
}

std::string ofScope(std::string_view scope)
{
    if (!scope.starts_with(scenePrefix))
        return ".";
    return scenePaths::folder(sceneId(scope));
}

bool isWorkTreeFile(std::string_view file)
{
    bool safe = !file.empty() && !hasControlCharacter(file);
    // The bound includes file.size() so that the empty component after a trailing slash is checked
    // too: for "a/" the second round starts at 2 and looks at "". Without a further slash, start
    // ends up past the size and the loop stops.
    for (std::size_t start = 0; safe && start <= file.size();) {
        const std::size_t end = std::min(file.find('/', start), file.size());
        safe = isSafePathComponent(file.substr(start, end - start));
        start = end + 1;
    }
    return safe;
}

} // namespace zoetra::historyPaths
