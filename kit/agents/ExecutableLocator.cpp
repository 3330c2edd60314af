/*
 * Finds programs by name in the user's PATH and then in a fixed list of install folders. The
 * environment is passed in, so the search can follow a resolved shell PATH instead of this
 * process's own.
 */
#include "kit/agents/ExecutableLocator.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

namespace zoetra::ExecutableLocator {
std::string homeFolder()
{
    // An empty HOME counts as unset. If the password database has no entry either, the result is
    // an empty string.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

namespace {

std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without a further colon, find returns npos; limiting it to the size keeps the start =
        // colon + 1 step from wrapping to 0 and looping forever. "/a::/b" gives "/a" and "/b", the
        // empty entry being dropped.
        const auto colon = std::min(path.find(':', start), path.size());
        if (colon > start)
            folders.push_back(path.substr(start, colon - start));
        start = colon + 1;
    }
    return folders;
}

} // namespace

bool isExecutableFile(const std::filesystem::path& candidate)
{
    std::error_code error;
    // The error_code overload reports a missing file as false instead of throwing. The
    // regular-file test is needed because folders usually carry the execute permission too.
    return std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0;
}

const std::vector<std::string>& fallbackDirectories()
{
    static const std::vector<std::string> folders = {
        "~/.local/bin", "~/.claude/local", "/opt/homebrew/bin", "/usr/local/bin",
        "~/.bun/bin",   "~/.npm-global/bin", "~/.opencode/bin",
    };
    return folders;
}

std::optional<std::filesystem::path> find(const std::string& name,
                                          const std::map<std::string, std::string>& environment)
{
    std::vector<std::string> folders;
    if (auto path = environment.find("PATH"); path != environment.end())
        folders = splitPath(path->second);
    folders.insert(folders.end(), fallbackDirectories().begin(), fallbackDirectories().end());

    const std::string home = homeFolder();
    std::set<std::string> seen;
    for (auto folder : folders) {
        if (folder.starts_with('~'))
            folder = home + folder.substr(1);
        // Compared after "~" is expanded, so a fallback folder that PATH already names in full is
        // tried once.
        if (!seen.insert(folder).second)
            continue;
        const auto candidate = std::filesystem::path(folder) / name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace zoetra::ExecutableLocator
