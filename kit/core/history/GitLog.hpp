#pragma once

#include "kit/core/history/Checkpoint.hpp"
#include "kit/core/history/UndoChain.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What git prints about the history's commits, read back into values: the
// formats the history asks `git log` for and the parsers of their output.
// Fields are separated by 0x1f and records by 0x1e, which a commit subject
// never holds (the history turns control characters into spaces).
namespace zoetra::gitLog {

/// One record per commit: hash, commit time, subject and the values of the
/// "Zoetra-Source" and "Zoetra-Scope" trailers, each record ended by 0x1e.
inline constexpr const char* checkpointFormat = "--format=%H%x1f%ct%x1f%s%x1f"
                                                "%(trailers:key=Zoetra-Source,valueonly,separator=)%x1f"
                                                "%(trailers:key=Zoetra-Scope,valueonly,separator=)%x1e";
/// The undo chain's records: each begins with 0x1e and the commit's root tree
/// before the fields of `checkpointFormat`; for a scene, the raw changes with
/// their trees (`-t --raw --no-abbrev`) follow each record's first line.
inline constexpr const char* stepFormat = "--format=%x1e%T%x1f%H%x1f%ct%x1f%s%x1f"
                                          "%(trailers:key=Zoetra-Source,valueonly,separator=)%x1f"
                                          "%(trailers:key=Zoetra-Scope,valueonly,separator=)";

/// The checkpoint of one record of `checkpointFormat` (white space around it
/// ignored); none when it lacks a field or its time is no whole number. A
/// source trailer git does not know is the user's; an empty scope is none.
std::optional<Checkpoint> parseCheckpoint(std::string_view record);

/// The checkpoints of a log written with `checkpointFormat`, in its order; records that do not parse are left out.
std::vector<Checkpoint> parseCheckpoints(std::string_view log);

/// The steps of the work-tree path `path` ("." for the whole tree) from a log
/// written with `stepFormat`, in its order. A step's state is the root tree
/// for ".", else the object id the raw changes give `path` ("" when they do
/// not name it). Records that do not parse are left out.
std::vector<undoChain::Step> parseSteps(std::string_view log, std::string_view path);

/// The paths of a `--name-only` listing, one a line, git's quoting undone.
std::vector<std::string> parsePaths(std::string_view listing);

} // namespace zoetra::gitLog
