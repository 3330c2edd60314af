#pragma once

#include <filesystem>

namespace zoetra {

/// Removes from `folder` the temporary files and folders (named by
/// `temporaryName`) that runs of this program left behind when they ended
/// without cleaning up: killed, crashed, or cut off by a power failure. Only
/// this user's entries whose process has ended go; names of any other form,
/// other users' entries and whatever a running process still uses stay. A
/// folder that is missing or cannot be read is left as it is; an empty path is
/// the working folder.
///
/// A process id may have been given to a newer process since: an entry last
/// changed before its id's current process started is taken as left over.
void sweepLeftovers(const std::filesystem::path& folder);

/// Sweeps the system's temporary folder, where the browsers' profiles and the
/// pictures of exports with music are kept.
void sweepTemporaryFolder();

} // namespace zoetra
