#pragma once

#include <array>
#include <filesystem>
#include <string_view>

// The places inside a project folder that the program writes into, none of
// which may be a link: through a linked `.zoetra` the guides, the tool server's
// address and token, the in-project command and the build output would land in
// another folder, and a linked `AGENTS.md` would bring an outside file's text
// into the project, its history and the agents' instructions.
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
/// ("scenes/<id>") is a link, as `refuseLinkedFolder`, or when an instruction
/// file is: "<name> is a link, not a file inside the project; nothing was changed".
void refuseLinksWrittenThrough(const std::filesystem::path& root);

} // namespace zoetra::projectLinks
