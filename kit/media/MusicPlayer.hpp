#pragma once

#include "kit/media/AudioLoader.hpp"
#include "kit/media/AudioPlayer.hpp"

#include <QFutureWatcher>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace zoetra {

/// The project's music for previews. It only knows which file is loaded and
/// holds the player for it; the preview's playback starts, pauses and seeks that
/// player to keep the music in step with the playhead. Owned by that playback
/// and used on the main thread only.
class MusicPlayer {
public:
    /// Makes the music of `file` at `sampleRate` Hz, or throws when the file
    /// can't be read. Runs on a worker thread.
    using Open = std::function<std::shared_ptr<const PcmAudio>(const std::filesystem::path& file, int sampleRate)>;

    /// `makeOutput` gives the output of each player (the system's sound, or a
    /// null output in tests and on machines without sound); `open` makes the music.
    explicit MusicPlayer(AudioOutputFactory makeOutput, Open open = &AudioLoader::stereoStream);

    /// Makes `file` the loaded music; nothing unloads. Loading what is already
    /// loaded does nothing (the player keeps its position and state). Otherwise
    /// the current player is paused and dropped, and the file is opened on a
    /// worker thread: its player comes once it is open, unless another load
    /// came first. A file that can't be opened leaves no player and no message,
    /// and loading that same location again does not retry (a different
    /// location, or unloading first, does).
    void load(const std::optional<std::filesystem::path>& file);

    /// The player of the loaded file; null when nothing is loaded, while the
    /// file is being opened, or when opening failed.
    AudioPlayer* player() const { return player_.get(); }
    /// True while the loaded file is being opened.
    bool isOpening() const { return opening_ != nullptr; }
    /// The file last asked for with `load`, also when opening it failed.
    const std::optional<std::filesystem::path>& loadedURL() const { return loadedURL_; }

private:
    using Opened = std::shared_ptr<const PcmAudio>;

    void takeOpened();

    AudioOutputFactory makeOutput_;
    Open open_;
    std::unique_ptr<AudioPlayer> player_;
    std::optional<std::filesystem::path> loadedURL_;
    /// The opening under way and the output its player will have.
    std::unique_ptr<QFutureWatcher<Opened>> opening_;
    std::unique_ptr<AudioOutput> nextOutput_;
};

} // namespace zoetra
