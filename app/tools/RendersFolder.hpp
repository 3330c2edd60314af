#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

/// A project's renders folder, `.zoetra/renders`: the images the tool host
/// saves for the in-project command, and a mark of each agent's turn of the
/// project, which bound what the folder keeps. Times are milliseconds since 1970.
///
///     render_frame-1765987654321.png    an image, saved then
///     .turn-1765987650000               a turn of the project began then
///
/// A render may be read by the turn that made it or by a later one, so the
/// folder keeps the renders of the project's last `keptTurns` ended turns and
/// of every turn still running, with whatever was saved between them; older
/// renders and marks go. Other names are never touched.
namespace zoetra::rendersFolder {

/// How many ended turns of a project keep their renders.
constexpr int keptTurns = 3;

/// `.zoetra/renders` under the project folder `root`.
std::filesystem::path of(const std::filesystem::path& root);

/// "<baseName>-<milliseconds>.png".
std::string renderName(const std::string& baseName, std::int64_t milliseconds);

/// ".turn-<milliseconds>".
std::string turnMarkName(std::int64_t milliseconds);

/// The names among `names` that go: the renders and turn marks older than the
/// `keptTurns`-th newest mark of an ended turn (one whose time is not among
/// `runningTurns`, the starts of the turns still running) and older than
/// every running turn's start. Nothing while fewer turns have ended.
std::vector<std::string> stale(const std::vector<std::string>& names, const std::set<std::int64_t>& runningTurns);

/// Marks in `folder`, creating it, that a turn began at `milliseconds`; a
/// mark that cannot be written is left out (the turn's renders then count
/// with the turn before it).
void markTurn(const std::filesystem::path& folder, std::int64_t milliseconds);

/// Removes the stale entries of `folder`; what cannot be read or removed stays.
void prune(const std::filesystem::path& folder, const std::set<std::int64_t>& runningTurns);

} // namespace zoetra::rendersFolder
