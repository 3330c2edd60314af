#include "kit/core/documents/MusicEdits.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "testing/TemporaryFolder.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

class MusicEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write("timeline.json", "{\n  \"name\": \"Demo\",\n  \"audio\": [{ \"id\": \"music\", \"file\": \"a.m4a\" }],\n"
                               "  \"tempo\": { \"bpm\": 120 }\n}\n");
        write("audio.json", analysis);
        fs::create_directories(root() / ".zoetra");
        write(".zoetra/waveform.json", R"({"rate":100,"peaks":[1]})");
    }

    const fs::path& root() const { return folder.path(); }
    void write(const std::string& name, const std::string& text) { std::ofstream(root() / name) << text; }
    std::string read(const std::string& name) const { return readWholeFile(root() / name); }
    JSONValue audio() const { return JSONValue::decode(read("audio.json")); }

    /// Beats every half second from 0.5 s; bars start on beats 0, 4, 8.
    const std::string analysis = R"({"track":"music","offset":0.5,"extra":true,)"
                                 R"("beats":[0.5,1,1.5,2,2.5,3,3.5,4,4.5,5],"downbeats":[0.5,2.5,4.5]})";
    test::TemporaryFolder folder;
};

TEST_F(MusicEditsTest, offsetIsRoundedToMillisecondsAndNeverNegative)
{
    struct Case {
        double seconds;
        double stored;
    };
    for (const auto& c : {Case{-0.5, 0}, Case{1.23456, 1.235}, Case{2.0005, 2.001}, Case{-0.0004, 0},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        MusicEdits::setOffset(c.seconds, root());
        EXPECT_EQ(audio()["offset"], JSONValue(c.stored)) << c.seconds;
    }
    // Re-encoded whole: sorted keys, compact, members it does not know dropped.
    EXPECT_EQ(read("audio.json"), R"({"beats":[0.5,1,1.5,2,2.5,3,3.5,4,4.5,5],"downbeats":[0.5,2.5,4.5],)"
                                  R"("offset":0,"track":"music"})");
}

TEST_F(MusicEditsTest, downbeatsMoveByWholeBeats)
{
    MusicEdits::shiftDownbeats(1, root());
    EXPECT_EQ(audio()["downbeats"], JSONValue::array({1, 3, 5}));
    MusicEdits::shiftDownbeats(-1, root());
    EXPECT_EQ(audio()["downbeats"], JSONValue::array({0.5, 2.5, 4.5}));
    MusicEdits::shiftDownbeats(4, root());
    EXPECT_EQ(audio()["downbeats"], JSONValue::array({0.5, 2.5, 4.5}));
    MusicEdits::shiftDownbeats(-5, root());
    EXPECT_EQ(audio()["downbeats"], JSONValue::array({2, 4}));
    EXPECT_EQ(audio()["offset"], JSONValue(0.5));
    EXPECT_EQ(audio()["beats"]->asArray().size(), 10u);
}

TEST_F(MusicEditsTest, downbeatShiftWritesNothingWithoutABeatUnderTheFirstBar)
{
    const std::string cases[] = {
        R"({"beats":[0.5,1,1.5,2],"downbeats":[0.75],"x":1})",
        R"({"beats":[],"downbeats":[0.5],"x":1})",
        R"({"beats":[0.5,1],"downbeats":[],"x":1})",
    };
    for (const auto& text : cases) {
        write("audio.json", text);
        MusicEdits::shiftDownbeats(1, root());
        EXPECT_EQ(read("audio.json"), text);
    }
    // Within 2 ms counts as the same beat.
    write("audio.json", R"({"beats":[0.5,1,1.5,2,2.5],"downbeats":[0.5019]})");
    MusicEdits::shiftDownbeats(1, root());
    EXPECT_EQ(audio()["downbeats"], JSONValue::array({1}));
}

TEST_F(MusicEditsTest, editsOfAMissingOrInvalidAnalysisFailAndWriteNothing)
{
    write("audio.json", R"({"beats":"none","downbeats":[]})");
    EXPECT_THROW(MusicEdits::setOffset(1, root()), Error);
    EXPECT_THROW(MusicEdits::shiftDownbeats(1, root()), Error);
    EXPECT_EQ(read("audio.json"), R"({"beats":"none","downbeats":[]})");

    fs::remove(root() / "audio.json");
    EXPECT_THROW(MusicEdits::setOffset(1, root()), Error);
    EXPECT_THROW(MusicEdits::shiftDownbeats(1, root()), Error);
    EXPECT_FALSE(fs::exists(root() / "audio.json"));
}

TEST_F(MusicEditsTest, removingMusicClearsTheTrackAndKeepsTheTempo)
{
    const std::string cleared = "{ \"name\": \"Demo\", \"audio\": [], \"tempo\": { \"bpm\": 120 } }\n";
    MusicEdits::removeMusic(root());
    EXPECT_FALSE(fs::exists(root() / "audio.json"));
    EXPECT_FALSE(fs::exists(root() / ".zoetra/waveform.json"));
    EXPECT_EQ(read("timeline.json"), cleared);

    // Again, with nothing left to delete: the timeline is still rewritten.
    write("timeline.json", "{\"audio\":[],\"name\":\"Demo\"}");
    MusicEdits::removeMusic(root());
    EXPECT_EQ(read("timeline.json"), "{ \"audio\": [], \"name\": \"Demo\" }\n");

    write("timeline.json", "{\"name\":\"Demo\"}");
    MusicEdits::removeMusic(root());
    EXPECT_EQ(read("timeline.json"), "{ \"name\": \"Demo\", \"audio\": [] }\n");
}

TEST_F(MusicEditsTest, removingMusicFailsOnABrokenTimelineAfterDeleting)
{
    write("timeline.json", "{\"audio\": [");
    EXPECT_THROW(MusicEdits::removeMusic(root()), Error);
    EXPECT_FALSE(fs::exists(root() / "audio.json"));
    EXPECT_EQ(read("timeline.json"), "{\"audio\": [");
}

} // namespace
} // namespace zoetra
