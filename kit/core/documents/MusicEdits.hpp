#pragma once

#include "kit/core/documents/DocumentChange.hpp"

#include <filesystem>

/// The edits that follow a music import: they change only `audio.json` and the
/// timeline's "audio" member, atomically. Each returns what it wrote and deleted.
namespace zoetra::MusicEdits {

/// Takes the music out: deletes `audio.json` and the waveform (ignoring
/// failures), then sets the timeline's "audio" to an empty array. The music
/// file and the timeline's tempo stay. Throws when `timeline.json` can't be
/// read, parsed or written.
DocumentChanges removeMusic(const std::filesystem::path& root);

/// Stores the music time that plays at video time 0, rounded to milliseconds;
/// negative values and NaN become 0. Throws when `audio.json` is missing or invalid.
DocumentChanges setOffset(double seconds, const std::filesystem::path& root);

/// Moves every bar start by `beats` beats (bars of 4 beats). Writes nothing
/// when there are no beats or downbeats, or when the first downbeat is not a
/// beat. Throws when `audio.json` is missing or invalid.
DocumentChanges shiftDownbeats(int beats, const std::filesystem::path& root);

} // namespace zoetra::MusicEdits
