/*
 * Checks how music is loaded and played, without a sound device and without waiting in real time.
 * The player gets its outputs from a factory that makes logging ones, whose clock is a number the
 * test moves by hand, so positions can be compared exactly. Loading returns at once and the file
 * is opened on another thread; tests wait until isOpening turns false before they ask for the
 * player. The log of starts and stops shows what reached the output, and a held opener lets one
 * test keep two loads pending together.
 */
#include "kit/media/MusicPlayer.hpp"
#include "testing/GuardedFifo.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WavFile.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A null output on a hand-moved clock that logs what is asked of it.
class LoggingOutput : public NullAudioOutput {
public:
    // Keeps references to the clock and the log, so both must outlive the output. Moving `now` in
    // the test moves the playing position at once. The id tells in the log which output was used.
    LoggingOutput(int id, const double& now, std::vector<std::string>& log)
        : NullAudioOutput([&now] { return now; }, 8000), id_(id), log_(log)
    {
    }
    // `first` is a frame and not a time: at 8,000 Hz, starting from 3 s is logged as 24000. The
    // entry is made before the base class acts, so the log keeps the order of requests.
    void start(std::shared_ptr<const PcmAudio> audio, std::size_t first) override
    {
        log_.push_back("start " + std::to_string(id_) + " at " + std::to_string(first));
        NullAudioOutput::start(std::move(audio), first);
    }
    void stop() override
    {
        log_.push_back("stop " + std::to_string(id_));
        NullAudioOutput::stop();
    }

private:
    int id_;
    std::vector<std::string>& log_;
};

class MusicPlayerTest : public ::testing::Test {
protected:
    MusicPlayerTest()
    {
        // Both files last four seconds, 32,000 frames at the rate of the output. The steady value
        // is enough, since the tests look at time and not at sound.
        for (const char* name : {"one.wav", "two.wav"})
            test::writeWavFile(folder.path() / name, std::vector<float>(8000 * 4, 0.25f), 1, 8000);
    }

    fs::path file(const char* name) const { return folder.path() / name; }
    /// Loads `path` and waits until it is open.
    AudioPlayer* loaded(const std::optional<fs::path>& path)
    {
        // Starts the opening without finishing it, so player() may be read only after the wait
        // below.
        music.load(path);
        EXPECT_TRUE(test::waitUntil([this] { return !music.isOpening(); }));
        return music.player();
    }

    test::TemporaryFolder folder;
    double now = 100;
    std::vector<std::string> log;
    // Counts calls of the factory. It is incremented before use, so the first output has id 1.
    int outputs = 0;
    // Declared last and so destroyed first: its outputs still refer to `now` and `log` while it
    // shuts down.
    MusicPlayer music{[this] { return std::make_unique<LoggingOutput>(++outputs, now, log); }};
};

TEST_F(MusicPlayerTest, positionFollowsTheOutputsClock)
{
    AudioPlayer* player = loaded(file("one.wav"));
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->duration(), 4);
    EXPECT_FALSE(player->isPlaying());

    player->play();
    now += 1.5;
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);

    player->pause();
    // Time that passes during a pause must not move the position.
    now += 10;
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);

    // Seeking while paused sends nothing to the output; the later play() starts at 3 x 8,000 =
    // frame 24,000.
    player->setCurrentTime(3);
    player->play();
    now += 0.25;
    EXPECT_DOUBLE_EQ(player->currentTime(), 3.25);
    // A negative time is clamped to 0. As the music is playing, the output is started again from
    // there, with no stop logged between.
    player->setCurrentTime(-2);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);
    // Five seconds from the start of a four-second file: the position is held at the duration and
    // the player reports that it is no longer playing.
    now += 5;
    EXPECT_DOUBLE_EQ(player->currentTime(), 4) << "stops at the end";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(log, (std::vector<std::string>{"start 1 at 0", "stop 1", "start 1 at 24000", "start 1 at 0"}));
}

TEST_F(MusicPlayerTest, loadingTheLoadedFileKeepsItsPlayer)
{
    AudioPlayer* player = loaded(file("one.wav"));
    ASSERT_NE(player, nullptr);
    player->play();
    now += 2;
    // Checked without waiting, as the same location must neither open the file again nor interrupt
    // playback.
    music.load(file("one.wav"));
    EXPECT_EQ(music.player(), player);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 2);
}

TEST_F(MusicPlayerTest, loadingAnotherFilePausesTheOldPlayerFirst)
{
    ASSERT_NE(loaded(file("one.wav")), nullptr);
    music.player()->play();
    ASSERT_NE(loaded(file("two.wav")), nullptr);
    // The first output was stopped, and there is no "start 2": a new player doesn't continue
    // playing by itself.
    EXPECT_EQ(log, (std::vector<std::string>{"start 1 at 0", "stop 1"}));
    EXPECT_FALSE(music.player()->isPlaying());
    EXPECT_EQ(music.loadedURL(), file("two.wav"));

    EXPECT_EQ(loaded(std::nullopt), nullptr);
    EXPECT_EQ(music.loadedURL(), std::nullopt);
}

/// Opens music only when the test lets it, noting the thread it runs on. The
/// openings share it, so that one still running when the test ends is safe.
struct HeldOpening : std::enable_shared_from_this<HeldOpening> {
    // Guards `go` and `threads`, which the workers and the test thread both use.
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::vector<std::thread::id> threads;

    MusicPlayer::Open open()
    {
        // The opener holds a shared pointer to this object, which therefore must itself be owned
        // by one. Creating it on the stack would make shared_from_this throw.
        return [self = shared_from_this()](const fs::path& path, int rate) {
            {
                std::unique_lock lock(self->mutex);
                self->threads.push_back(std::this_thread::get_id());
                // The condition also covers an opening that begins after release() was called:
                // `go` is already true and it doesn't wait. The lock ends with this block, so the
                // files are not opened under it.
                self->released.wait(lock, [&] { return self->go; });
            }
            return AudioLoader::stereoStream(path, rate);
        };
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        go = true;
        released.notify_all();
    }
};

TEST_F(MusicPlayerTest, theFileIsOpenedOnAWorkerAndOnlyTheLastLoadGetsItsPlayer)
{
    const auto opening = std::make_shared<HeldOpening>();
    MusicPlayer held([this] { return std::make_unique<LoggingOutput>(++outputs, now, log); }, opening->open());
    held.load(file("one.wav"));
    held.load(file("two.wav"));
    // Both openings are held here, so a load that blocked its caller would never reach this line.
    EXPECT_EQ(held.player(), nullptr) << "the main thread goes on while the files open";
    EXPECT_TRUE(held.isOpening());

    opening->release();
    ASSERT_TRUE(test::waitUntil([&] { return !held.isOpening(); }));
    ASSERT_NE(held.player(), nullptr);
    EXPECT_DOUBLE_EQ(held.player()->duration(), 4);
    EXPECT_EQ(held.loadedURL(), file("two.wav"));
    held.player()->play();
    EXPECT_EQ(log, std::vector<std::string>{"start 2 at 0"}) << "the player has the output of the last load";
    // The player can be ready before the opening of the replaced file has noted its thread, so
    // this waits for both entries. After that the list no longer changes and can be read without
    // the lock.
    ASSERT_TRUE(test::waitUntil([&] {
        const std::lock_guard lock(opening->mutex);
        return opening->threads.size() == 2;
    }));
    for (const std::thread::id thread : opening->threads)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(MusicPlayerTest, nothingLoadedStaysNothing)
{
    music.load(std::nullopt);
    EXPECT_EQ(music.player(), nullptr);
    // Loading nothing must not even ask the factory for an output.
    EXPECT_EQ(outputs, 0);
}

TEST_F(MusicPlayerTest, aFailedLoadIsNotRetriedForTheSameLocation)
{
    const fs::path missing = folder.path() / "later.wav";
    EXPECT_EQ(loaded(missing), nullptr);
    // The location is remembered although no player came of it. That is what stops the second load
    // from trying again, even with the file now in place.
    EXPECT_EQ(music.loadedURL(), missing);

    fs::copy_file(file("one.wav"), missing);
    EXPECT_EQ(loaded(missing), nullptr);

    // Loading nothing clears the remembered location, so the next load makes a fresh attempt.
    music.load(std::nullopt);
    EXPECT_NE(loaded(missing), nullptr);
}

TEST_F(MusicPlayerTest, musicThatIsAPipeLoadsNoPlayerWithoutWaitingForAWriter)
{
    // Opening a pipe for reading normally blocks until a writer appears, which would leave the
    // opening pending. The path has to be refused before it is opened, as the last check shows.
    const test::GuardedFifo pipe(folder.path() / "music.m4a");
    EXPECT_EQ(loaded(pipe.path()), nullptr);
    EXPECT_EQ(music.loadedURL(), pipe.path());
    EXPECT_FALSE(pipe.wasOpened());
}

} // namespace
} // namespace zoetra
