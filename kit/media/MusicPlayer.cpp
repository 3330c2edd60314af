#include "kit/media/MusicPlayer.hpp"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace zoetra {

MusicPlayer::MusicPlayer(AudioOutputFactory makeOutput, Open open)
    : makeOutput_(std::move(makeOutput)), open_(std::move(open))
{
}

void MusicPlayer::load(const std::optional<std::filesystem::path>& file)
{
    if (file == loadedURL_)
        return;
    if (player_)
        player_->pause();
    loadedURL_ = file;
    player_.reset();
    // Dropping the watcher drops the opening under way: its result is never taken.
    opening_.reset();
    if (!file)
        return;
    nextOutput_ = makeOutput_();
    auto opening = std::make_unique<QFutureWatcher<Opened>>();
    QObject::connect(opening.get(), &QFutureWatcherBase::finished, opening.get(), [this] { takeOpened(); });
    opening->setFuture(QtConcurrent::run([open = open_, path = *file, rate = nextOutput_->sampleRate()]() -> Opened {
        try {
            return open(path, rate);
        } catch (const std::exception&) {
            return nullptr; // the preview then runs without music
        }
    }));
    opening_ = std::move(opening);
}

void MusicPlayer::takeOpened()
{
    const Opened audio = opening_->result();
    // The watcher is inside its own signal, so it goes once that returns.
    opening_.release()->deleteLater();
    if (audio)
        player_ = std::make_unique<AudioPlayer>(audio, std::move(nextOutput_));
    nextOutput_.reset();
}

} // namespace zoetra
