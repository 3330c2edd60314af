#pragma once

#include "kit/media/AudioPlayer.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace zoetra {

/// The project's music for previews. It only knows which file is loaded and
/// holds the player for it; the application model starts, pauses and seeks that
/// player to keep the music in step with the playhead. Owned by the application
/// model and used on the main thread only.
class MusicPlayer {
public:
    /// `makeOutput` gives the output of each player (the system's sound, or a
    /// null output in tests and on machines without sound).
    explicit MusicPlayer(AudioOutputFactory makeOutput);

    /// Makes `file` the loaded music; nothing unloads. Loading what is already
    /// loaded does nothing (the player keeps its position and state). Otherwise
    /// the current player is paused and replaced; a file that can't be opened
    /// leaves no player and no message, and loading that same location again
    /// does not retry (a different location, or unloading first, does).
    void load(const std::optional<std::filesystem::path>& file);

    /// The player of the loaded file; null when nothing is loaded or opening failed.
    AudioPlayer* player() const { return player_.get(); }
    /// The file last asked for with `load`, also when opening it failed.
    const std::optional<std::filesystem::path>& loadedURL() const { return loadedURL_; }

private:
    AudioOutputFactory makeOutput_;
    std::unique_ptr<AudioPlayer> player_;
    std::optional<std::filesystem::path> loadedURL_;
};

} // namespace zoetra
