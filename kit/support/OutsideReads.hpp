#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// Whether a bundle read anything from outside the folders it may read: a
/// scene importing "../../../secret.json", an absolute path, a `tsconfig.json`
/// path alias leading out, or a source file that is a link to an outside file
/// would put that file's text into the module a page shows.
///
/// `metafile` is esbuild's listing of the files it read (paths taken from
/// `workingDirectory`); each is resolved through its links and must lie in
/// one of `allowedFolders` (themselves resolved). The answer names the first
/// import that leads elsewhere:
///   "\"../../../secret.json\" in scenes/intro/Title.tsx leads outside the project"
/// or, for a file the entry lists (a linked component), "components/Evil.tsx
/// leads outside the project"; none when every file is allowed. A listing
/// that cannot be read is an answer too ("The build did not list the files it
/// read"), since nothing then shows what the bundle holds, and so is a
/// project file that a package description left out ("components/Headline is
/// left out of the build by a package description").
std::optional<std::string> outsideRead(const std::string& metafile, const std::filesystem::path& workingDirectory,
                                       const std::filesystem::path& entry,
                                       const std::vector<std::filesystem::path>& allowedFolders);

} // namespace zoetra
