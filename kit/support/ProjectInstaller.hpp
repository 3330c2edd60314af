#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

struct Brief;

// Puts the application's files into project folders: the agent guides and the
// managed block of the agents' instruction files (on every open and creation),
// the sample project, and the first contents of a new project.
namespace ProjectInstaller {

inline constexpr std::string_view managedStart = "<!-- zoetra:managed:start";
inline constexpr std::string_view managedEnd = "<!-- zoetra:managed:end -->";

/// Copies the five guides into .zoetra/guide and merges the managed block of
/// CLAUDE.md and AGENTS.md at the root. An instruction file that is a link to
/// a Markdown file inside the project has the block merged into that file and
/// stays a link; one that leads elsewhere is left as it is, and the returned
/// lines (one per such file, see `projectLinks::instructionTarget`) say why.
/// Throws the first failure: a link among the folders it writes into (see
/// `projectLinks`) fails it before anything is written, and an instruction
/// file that is no regular file (a pipe, which would never end) fails it
/// unread and unchanged.
std::vector<std::string> installGuides(const std::filesystem::path& root);
/// The same, reading the guides and templates from `guideFolder`.
std::vector<std::string> installGuides(const std::filesystem::path& root, const std::filesystem::path& guideFolder);

/// `existing` with its managed block replaced by the template's; a file without
/// a block gets the template's block in front of it. Without an existing file,
/// the whole template.
std::string mergeManaged(std::string_view templateText, const std::optional<std::string>& existing);

/// Copies the sample project to `destination` (which must not exist yet) and installs the guides.
void createSample(const std::filesystem::path& destination);
void createSample(const std::filesystem::path& destination, const std::filesystem::path& templatesFolder,
                  const std::filesystem::path& guideFolder);

/// Creates a new project folder from a brief: folders, the logo copy, timeline.json,
/// brief.json, storyboard.json, art-direction.json and the guides.
void createProject(const std::filesystem::path& root, const Brief& brief,
                   const std::optional<std::filesystem::path>& logo);

} // namespace ProjectInstaller
} // namespace zoetra
