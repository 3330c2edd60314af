#include "kit/media/MusicPlayer.hpp"

#include "kit/core/Error.hpp"

namespace zoetra {

MusicPlayer::MusicPlayer(AudioOutputFactory makeOutput) : makeOutput_(std::move(makeOutput)) {}

void MusicPlayer::load(const std::optional<std::filesystem::path>& file)
{
    if (file == loadedURL_)
        return;
    if (player_)
        player_->pause();
    loadedURL_ = file;
    std::unique_ptr<AudioPlayer> next;
    if (file) {
        try {
            next = std::make_unique<AudioPlayer>(*file, makeOutput_());
        } catch (const Error&) {
            // The preview then runs without music.
        }
    }
    player_ = std::move(next);
}

} // namespace zoetra
