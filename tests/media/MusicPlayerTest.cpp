#include "kit/media/MusicPlayer.hpp"
#include "testing/GuardedFifo.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WavFile.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A null output on a hand-moved clock that logs what is asked of it.
class LoggingOutput : public NullAudioOutput {
public:
    LoggingOutput(int id, const double& now, std::vector<std::string>& log)
        : NullAudioOutput([&now] { return now; }, 8000), id_(id), log_(log)
    {
    }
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
        for (const char* name : {"one.wav", "two.wav"})
            test::writeWavFile(folder.path() / name, std::vector<float>(8000 * 4, 0.25f), 1, 8000);
    }

    fs::path file(const char* name) const { return folder.path() / name; }

    test::TemporaryFolder folder;
    double now = 100;
    std::vector<std::string> log;
    int outputs = 0;
    MusicPlayer music{[this] { return std::make_unique<LoggingOutput>(++outputs, now, log); }};
};

TEST_F(MusicPlayerTest, positionFollowsTheOutputsClock)
{
    music.load(file("one.wav"));
    AudioPlayer* player = music.player();
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->duration(), 4);
    EXPECT_FALSE(player->isPlaying());

    player->play();
    now += 1.5;
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);

    player->pause();
    now += 10;
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);

    player->setCurrentTime(3);
    player->play();
    now += 0.25;
    EXPECT_DOUBLE_EQ(player->currentTime(), 3.25);
    player->setCurrentTime(-2);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);
    now += 5;
    EXPECT_DOUBLE_EQ(player->currentTime(), 4) << "stops at the end";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(log, (std::vector<std::string>{"start 1 at 0", "stop 1", "start 1 at 24000", "start 1 at 0"}));
}

TEST_F(MusicPlayerTest, loadingTheLoadedFileKeepsItsPlayer)
{
    music.load(file("one.wav"));
    AudioPlayer* player = music.player();
    player->play();
    now += 2;
    music.load(file("one.wav"));
    EXPECT_EQ(music.player(), player);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 2);
}

TEST_F(MusicPlayerTest, loadingAnotherFilePausesTheOldPlayerFirst)
{
    music.load(file("one.wav"));
    music.player()->play();
    music.load(file("two.wav"));
    EXPECT_EQ(log, (std::vector<std::string>{"start 1 at 0", "stop 1"}));
    ASSERT_NE(music.player(), nullptr);
    EXPECT_FALSE(music.player()->isPlaying());
    EXPECT_EQ(music.loadedURL(), file("two.wav"));

    music.load(std::nullopt);
    EXPECT_EQ(music.player(), nullptr);
    EXPECT_EQ(music.loadedURL(), std::nullopt);
}

TEST_F(MusicPlayerTest, nothingLoadedStaysNothing)
{
    music.load(std::nullopt);
    EXPECT_EQ(music.player(), nullptr);
    EXPECT_EQ(outputs, 0);
}

TEST_F(MusicPlayerTest, aFailedLoadIsNotRetriedForTheSameLocation)
{
    const fs::path missing = folder.path() / "later.wav";
    music.load(missing);
    EXPECT_EQ(music.player(), nullptr);
    EXPECT_EQ(music.loadedURL(), missing);

    fs::copy_file(file("one.wav"), missing);
    music.load(missing);
    EXPECT_EQ(music.player(), nullptr);

    music.load(std::nullopt);
    music.load(missing);
    EXPECT_NE(music.player(), nullptr);
}

TEST_F(MusicPlayerTest, musicThatIsAPipeLoadsNoPlayerWithoutWaitingForAWriter)
{
    const test::GuardedFifo pipe(folder.path() / "music.m4a");
    music.load(pipe.path());
    EXPECT_EQ(music.player(), nullptr);
    EXPECT_EQ(music.loadedURL(), pipe.path());
    EXPECT_FALSE(pipe.wasOpened());
}

} // namespace
} // namespace zoetra
