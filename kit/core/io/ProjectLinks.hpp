#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The places inside a project folder that the program writes into, none of
// which may be a link: through a linked `.zoetra` the guides, the tool server's
// address and token, the in-project command and the build output would land in
// another folder. The agents' instruction files may be links to a file inside
// the project (one set of notes for every agent, `CLAUDE.md -> AGENTS.md`):
// their managed block goes into that file. One that leads anywhere else is
// left as it is, since writing there would bring an outside file's text into
// the project, its history and the agents' instructions.
namespace zoetra::projectLinks {

/// The agents' instruction files at the project's root, whose managed block the program rewrites.
inline constexpr std::array<std::string_view, 2> instructionFiles{"CLAUDE.md", "AGENTS.md"};

/// The folders the program writes into, relative to the project folder.
inline constexpr std::array<std::string_view, 10> writtenFolders{
    ".zoetra", ".zoetra/guide", ".zoetra/bin", ".zoetra/build", ".zoetra/renders",
    "assets",  "assets/audio",  "assets/fonts", "scenes",       "components"};

/// Throws `zoetra::Error` when the folder `relative` (inside `root`), or a folder
/// on the way to it, is a link: "<relative> is a link, not a folder inside the
/// project; nothing was changed". What is not there yet is fine.
void refuseLinkedFolder(const std::filesystem::path& root, std::string_view relative);

/// Throws `zoetra::Error` when the document `relative` (inside `root`), or a
/// folder on the way to it, is a link, which would bring an outside file's
/// text into the project: "<relative> is a link, not a file inside the
/// project" (or "<folder> is a link, not a folder inside the project").
void refuseLinkedDocument(const std::filesystem::path& root, std::string_view relative);

/// Throws `zoetra::Error` when any of `writtenFolders` or a scene's folder
/// ("scenes/<id>") is a link, as `refuseLinkedFolder`.
void refuseLinksWrittenThrough(const std::filesystem::path& root);

/// Where the instruction file `name` at the root of `root` is written.
struct InstructionTarget {
    /// The file to merge into, relative to `root`: `name` itself, or the file
    /// inside the project that the link `name` leads to. None when the link
    /// leads elsewhere.
    std::optional<std::filesystem::path> file;
    /// Why the file was left as it is, for the person to read; empty when it is written.
    std::string leftAlone;
};

/// The target of `name`: the file itself when it is no link (or is not
/// there); the file a link leads to (links on the way followed) when that is
/// a Markdown file inside the project and outside its `.zoetra` folder;
/// otherwise none, with the line that says why ("<name> links to a file
/// outside the project, so it was left as it is, without the agent guides",
/// or "<name> links to no Markdown file inside the project, so ...").
InstructionTarget instructionTarget(const std::filesystem::path& root, std::string_view name);

} // namespace zoetra::projectLinks
