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
/// The subject of a checkpoint whose message has no visible text.
inline constexpr const char* untitled = "Checkpoint";
/// Prefix of the error for a scope key that names no usable scene folder.
inline constexpr const char* invalidScope = "not a valid scope: ";

} // namespace zoetra::historytexts
