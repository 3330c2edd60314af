// A music import on the model through the program's own importer: FFmpeg
// converts a generated WAVE file and the beat analysis runs on a worker.
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/SyntheticMusic.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WavFile.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

TEST(ModelMusicImport, aGeneratedSongIsAnalysedRecordedAndShown)
{
    test::ProjectFixture project{{{"a", 2000, "[]", ""}, {"b", 2000, "[]", ""}}};
    // As every new project's timeline, with a tempo.
    project.write("timeline.json", R"({"version":1,"name":"Song","fps":30,"width":1280,"height":720,)"
                                   R"("tempo":{"bpm":100,"offsetMs":0},"scenes":["a","b"],"audio":[]})");
    test::TemporaryFolder outside;
    test::TrackRecipe recipe;
    // Twelve seconds of generated sound give the analysis beats to find without a recording in the
    // repository.
    recipe.seconds = 12;
    test::writeWavFile(outside.path() / "song.wav", test::synthesiseTrack(recipe).samples, 1, recipe.sampleRate);

    test::ModelRig rig;
    // Replaces the importer of the rig with the real one, and has to be set before the import
    // starts.
    rig.musicImporter = ProjectOperations::real().importMusic;
    rig.model().open(project.root(), true);
    rig.advance(1s);
    // Drops what opening the project recorded, so that the checkpoint examined below can only come
    // from the import.
    rig.histories.back()->checkpoints.clear();

    rig.model().importMusic(outside.path() / "song.wav");
    EXPECT_TRUE(rig.model().analyzingMusic());
    // A second request while the first is still running must be ignored; the trace below therefore
    // holds one import, not two.
    rig.model().importMusic(outside.path() / "song.wav");
    // The conversion and the analysis run outside the virtual clock, so this waits in real time,
    // for a minute at most.
    ASSERT_TRUE(test::waitUntil([&] { return !rig.model().analyzingMusic(); }, 60s));

    EXPECT_EQ(std::count(rig.trace.begin(), rig.trace.end(), "import music"), 1);
    EXPECT_EQ(rig.model().editHistory().error(), std::nullopt);
    ASSERT_FALSE(rig.histories.back()->checkpoints.empty());
    EXPECT_EQ(rig.histories.back()->checkpoints.back().message, "Added music");
    EXPECT_TRUE(rig.model().waveform());
    ASSERT_TRUE(rig.model().timing().project()->music);
    EXPECT_FALSE(rig.model().timing().project()->grid.beats.empty());
    // The source was a WAVE file outside the project; the project holds its own converted copy.
    EXPECT_TRUE(std::filesystem::exists(project.root() / "assets/audio/song.m4a"));
}

} // namespace
} // namespace zoetra
