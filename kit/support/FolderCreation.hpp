#pragma once

#include <filesystem>

namespace zoetra {

/// Creates `folder` with its missing parents; an existing folder is fine.
/// Throws `zoetra::Error` ("Couldn't create <folder>: <reason>") otherwise.
void createFolders(const std::filesystem::path& folder);

} // namespace zoetra
