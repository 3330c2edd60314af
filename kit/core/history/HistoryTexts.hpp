#pragma once

// Every text of the project history that a user can read: checkpoint labels the
// program writes itself and the prefix of its errors.
namespace zoetra::historytexts {

inline constexpr const char* errorPrefix = "History: ";
inline constexpr const char* projectCreated = "Project created";
inline constexpr const char* changedOutside = "Changes made outside the app";
inline constexpr const char* edits = "Edits";
inline constexpr const char* undo = "Undo";
inline constexpr const char* redo = "Redo";
/// The label of a version of files changed while several agent turns ran, none
/// of which can be told as their author, before the files' paths.
inline constexpr const char* severalAuthors = "Files changed while several scenes were generated: ";
/// The subject of a checkpoint whose message has no visible text.
inline constexpr const char* untitled = "Checkpoint";
/// Prefix of the error for a scope key that names no usable scene folder.
inline constexpr const char* invalidScope = "not a valid scope: ";
/// Prefix of the error for a file path that leads out of the project.
inline constexpr const char* invalidFile = "not a file of the project: ";

/// The error for an undo, redo or restore refused since the project would not
/// load after it; it follows the step's label and comes before the reason.
inline constexpr const char* wouldNotLoad = " would leave a project that does not load; nothing was changed: ";

/// The errors for a history folder that may lead out of the project or is not
/// the history's own; each follows the folder's path inside the project.
inline constexpr const char* notAFolder = " is a link or a file, not a folder inside the project; nothing was changed";
inline constexpr const char* holdsALink = " holds a link, which a history never has; nothing was changed: ";
inline constexpr const char* notOurs = " is not a history Reelcraft made; nothing was changed";

} // namespace zoetra::historytexts
