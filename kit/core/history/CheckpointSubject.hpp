#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// The commit subject for a checkpoint message: its first non-empty line, with
/// control characters (which would break the log's record separators) turned
/// into spaces, cut to 120 user-perceived characters; "Checkpoint" when no
/// visible text is left. Ill-formed UTF-8 is repaired first.
std::string checkpointSubject(std::string_view message);

} // namespace zoetra
