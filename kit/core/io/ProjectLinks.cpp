/*
 * Finds links at places inside a project by examining paths, and changes nothing on disk. The
 * refusing functions walk a relative path from its first component and throw at the first link, so
 * the message names the outermost one. Instruction files are treated differently: a link is
 * followed, and the result is either the file to write or a sentence saying why it is left alone.
 */
#include "kit/core/io/ProjectLinks.hpp"

#include "kit/core/Error.hpp"

#include <optional>

namespace zoetra::projectLinks {
namespace {

bool isLink(const std::filesystem::path& path)
{
    // Errors are dropped, so a path that does not exist yet is no link and passes the checks.
    std::error_code ignored;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored));
}

std::string linkFound(const std::filesystem::path& relative, std::string_view kind)
{
    return relative.string() + " is a link, not a " + std::string(kind) + " inside the project";
}

[[noreturn]] void refuse(const std::filesystem::path& relative, std::string_view kind)
{
    throw Error(linkFound(relative, kind) + "; nothing was changed");
}

/// What is wrong on the way to the document `relative`: its first part that is a link.
std::optional<std::string> firstLinkTo(const std::filesystem::path& root, std::string_view relative)
{
    const std::filesystem::path document(relative);
    std::filesystem::path partial;
    for (const std::filesystem::path& component : document) {
        partial /= component;
        // For "scenes/a/scene.json" the loop tests "scenes", "scenes/a" and the whole path; only
        // the last equals the document and is called a file.
        if (isLink(root / partial))
            return linkFound(partial, partial == document ? "file" : "folder");
    }
    return std::nullopt;
}

} // namespace

void refuseLinkedFolder(const std::filesystem::path& root, std::string_view relative)
{
    std::filesystem::path partial;
    for (const std::filesystem::path& component : std::filesystem::path(relative)) {
        partial /= component;
        if (isLink(root / partial))
            refuse(partial, "folder");
    }
}

void refuseLinkedDocument(const std::filesystem::path& root, std::string_view relative)
{
    if (std::optional<std::string> link = firstLinkTo(root, relative))
        throw Error(std::move(*link));
}

void refuseLinksWrittenThrough(const std::filesystem::path& root)
{
    for (const std::string_view folder : writtenFolders)
        refuseLinkedFolder(root, folder);
    // Each scene's folder, where its scene.json is rewritten by edits.
    std::error_code error;
    // A missing "scenes" folder sets the error and ends the loop before its first round, so a
    // project without scenes passes.
    for (std::filesystem::directory_iterator entry(root / "scenes", error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_symlink(error))
            refuse(entry->path().lexically_relative(root), "folder");
    }
}

InstructionTarget instructionTarget(const std::filesystem::path& root, std::string_view name)
{
    const std::filesystem::path path = root / name;
    if (!isLink(path))
        return {std::filesystem::path(name), {}};
    const auto leftAlone = [name](std::string_view where) {
        return InstructionTarget{std::nullopt, std::string(name) + " links to " + std::string(where) +
                                                   ", so it was left as it is, without the agent guides"};
    };
    constexpr std::string_view noNotes = "no Markdown file inside the project";
    std::error_code error;
    // Resolving needs an existing target, so a dangling link or a loop of links ends here.
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        return leftAlone(noNotes);
    // The root is resolved too, as the target already is; otherwise a project reached through a
    // link would seem not to contain its own files.
    const std::filesystem::path project = std::filesystem::canonical(root, error);
    if (error)
        return leftAlone(noNotes);
    const std::filesystem::path relative = target.lexically_relative(project);
    // With the project at "/data/p", a target "/data/other/n.md" becomes "../other/n.md" and is
    // refused, while "/data/p/AGENTS.md" becomes "AGENTS.md".
    if (relative.empty() || *relative.begin() == "..")
        return leftAlone("a file outside the project");
    // Only notes take the block: a link to a project document (timeline.json)
    // or to the program's own files would have them rewritten as notes.
    if (relative.extension() != ".md" || *relative.begin() == ".zoetra" ||
        !std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error)))
        return leftAlone(noNotes);
    // The resolved file is returned instead of the link's name: "CLAUDE.md" linked to "notes/a.md"
    // gives "notes/a.md".
    return {relative, {}};
}

} // namespace zoetra::projectLinks
