// The open project's music alone on fakes: the waveform following the
// analysis, the import through a stand-in importer (and once through the real
// one), and the edits of the analysis, on virtual time.
#include "app/model/Builds.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/Playback.hpp"
#include "app/model/MusicTexts.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/ProjectOperations.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/core/Error.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/TaskSleep.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/SilentAudio.hpp"
#include "tests/testing/SyntheticMusic.hpp"
#include "tests/testing/VirtualTimerSource.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WavFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zoetra::projectMusicTest {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

/// Beats every 0.5 s for 6 s, with bars of four.
constexpr const char* musicWithBeats =
    R"({"file":"assets/audio/song.m4a","bpm":120,"beats":[0,0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5],"downbeats":[0,2,4]})";

/// The music of a project of two 2 s scenes, "a" and "b", shown and with its
/// history open: the real open project, history, document writes, playback and
/// builds over fakes (versions, scene builder, file chooser, thumbnails), and
/// an importer that waits for `imported` and writes an analysis and a
/// waveform, or fails with `failImport`. The test owns the opening and the
/// leaving of projects, as the model does.
struct MusicRig {
    MusicRig()
    {
        show(project.root());
        timers->advance(1s);
        versions().checkpoints.clear();
        trace.clear();
    }

    /// Shows the project at `root` with a history of its own, as opening it does.
    void show(const std::filesystem::path& root)
    {
        history.open(root);
        openProject.reload(root);
    }
    /// Leaves the project on screen, as opening another one does.
    void leave()
    {
        history.leave();
        music.leave();
    }
    test::FakeVersionHistory& versions() { return *histories.back(); }
    /// The versions recorded in the latest history, as "message @ scope".
    Texts recorded()
    {
        Texts messages;
        for (const auto& checkpoint : versions().checkpoints)
            messages.push_back(checkpoint.message + " @ " + checkpoint.scope.value_or("-"));
        return messages;
    }
    /// The scenes whose thumbnails were captured since the last call.
    Texts captured()
    {
        timers->advance(Builds::thumbnailDelay);
        return std::exchange(captures, {});
    }

    /// A coroutine lambda keeps only a pointer to its closure, which lives in
    /// the music's copy of the importer: the import takes the rig as a
    /// parameter, copied into its own frame.
    ProjectMusic::Importer importer()
    {
        return [this](std::filesystem::path file, std::filesystem::path root) {
            return importMusic(this, std::move(file), std::move(root));
        };
    }

    static QCoro::Task<DocumentChanges> importMusic(MusicRig* rig, std::filesystem::path file,
                                                    std::filesystem::path root)
    {
        rig->trace.push_back("import " + file.filename().string());
        if (rig->realImporter)
            co_return co_await rig->realImporter(std::move(file), std::move(root));
        co_await rig->imported;
        if (rig->failImport)
            throw Error(*rig->failImport);
        test::writeFile(root / "audio.json", musicWithBeats);
        test::writeFile(root / ".zoetra/waveform.json", R"({"rate":100,"peaks":[0.5]})");
        if (rig->afterImportWrites)
            rig->afterImportWrites();
        co_return DocumentChanges{{DocumentChange::written("audio.json", musicWithBeats)}, {}};
    }

    test::ProjectFixture project{{{"a", 2000}, {"b", 2000}}};
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::vector<std::shared_ptr<test::FakeVersionHistory>> histories;
    std::shared_ptr<test::FakeSceneBuilder::Record> record = std::make_shared<test::FakeSceneBuilder::Record>();
    std::shared_ptr<test::FakeFileChooser> fileChooser = std::make_shared<test::FakeFileChooser>();
    /// The files the importer was asked for, as "import <name>".
    Texts trace;
    Texts captures;
    /// Completes the stand-in importer; done at once unless replaced.
    Completion<Done> imported = [] {
        Completion<Done> done;
        done.resolve({});
        return done;
    }();
    std::optional<std::string> failImport;
    /// Runs after the stand-in importer's writes, before it returns.
    std::function<void()> afterImportWrites;
    /// The importer used in place of the stand-in, when set.
    ProjectMusic::Importer realImporter;

    OpenProject openProject;
    ChangeAuthors authors{[] { return std::optional<std::filesystem::path>(); }};
    EditHistory history{timers,
                        [this](std::filesystem::path root) {
                            histories.push_back(std::make_shared<test::FakeVersionHistory>(std::move(root)));
                            return histories.back();
                        },
                        authors,
                        EditHistory::Sources{[] { return std::string("project"); },
                                             [] { return std::set<std::string>(); }}};
    DocumentWrites documents{openProject, history};
    Playback playback{timers, test::silentAudioOn(timers),
                      Playback::Sources{
                          .selectedScene = []() -> const ResolvedScene* { return nullptr; },
                          .video = [this] { return openProject.video() ? &*openProject.video() : nullptr; },
                          .previewMode = [] { return PreviewMode::video; },
                          .musicOffset = [] { return 0.0; },
                      }};
    Builds builds{std::make_unique<test::FakeSceneBuilder>(record), timers,
                  [this](Project, std::string sceneId, double, int width) -> QCoro::Task<std::optional<QImage>> {
                      captures.push_back(sceneId);
                      co_return QImage(width, width * 9 / 16, QImage::Format_RGB32);
                  },
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    ProjectMusic music{openProject, documents, history, playback, builds, fileChooser, importer()};
};

TEST(MusicTexts, theWordsOfTheMusicBeingAdded)
{
    EXPECT_EQ(musicTexts::stillAdding, "A song is still being added. Add the next one when it's done.");
}

// ---- The waveform ----

TEST(ProjectMusic, theWaveformFollowsTheAnalysis)
{
    MusicRig rig;
    EXPECT_FALSE(rig.music.waveform()) << "no music";

    rig.project.write("assets/audio/song.m4a", "not really audio");
    rig.project.writeMusic("assets/audio/song.m4a");
    rig.project.writeWaveform("0.1,0.2");
    rig.openProject.reload(rig.project.root());
    ASSERT_TRUE(rig.music.waveform());
    EXPECT_EQ(rig.music.waveform()->peaks.size(), 2u);

    // An unchanged analysis keeps the loaded waveform, whatever the file holds now.
    rig.project.writeWaveform("0.5,0.5,0.5");
    test::SignalLog log(rig.music);
    rig.openProject.reload(rig.project.root());
    EXPECT_EQ(rig.music.waveform()->peaks.size(), 2u);
    EXPECT_EQ(log.fired(), std::set<std::string>{});

    // A new analysis of the same file reads the waveform again.
    rig.project.writeMusic("assets/audio/song.m4a", 96);
    rig.openProject.reload(rig.project.root());
    EXPECT_EQ(rig.music.waveform()->peaks.size(), 3u);
    EXPECT_EQ(log.fired(), std::set<std::string>{"waveformChanged"});
}

TEST(ProjectMusic, musicWithoutAFileOrWithoutAnAnalysisHasNoWaveform)
{
    for (const bool withAnalysis : {true, false}) {
        SCOPED_TRACE(withAnalysis ? "an analysis without a file" : "no analysis");
        MusicRig rig;
        rig.project.writeMusic("song.m4a");
        rig.project.writeWaveform("0.3");
        rig.openProject.reload(rig.project.root());
        ASSERT_TRUE(rig.music.waveform());

        if (withAnalysis)
            rig.project.writeMusic(std::nullopt);
        else
            rig.project.remove("audio.json");
        rig.openProject.reload(rig.project.root());
        EXPECT_FALSE(rig.music.waveform());
    }
}

TEST(ProjectMusic, theNextProjectShowsItsOwnWaveformEvenWithTheSameAnalysis)
{
    MusicRig rig;
    rig.project.writeMusic("song.m4a");
    rig.project.writeWaveform("0.3");
    rig.openProject.reload(rig.project.root());
    test::ProjectFixture next{{{"a", 2000}, {"b", 2000}}};
    next.writeMusic("song.m4a");
    next.writeWaveform("0.1,0.2,0.3");

    rig.leave();
    EXPECT_FALSE(rig.music.waveform());
    rig.show(next.root());
    ASSERT_TRUE(rig.music.waveform());
    EXPECT_EQ(rig.music.waveform()->peaks.size(), 3u);
}

// ---- The import ----

TEST(ProjectMusic, musicIsChosenAmongTheAudioTypes)
{
    MusicRig rig;
    rig.fileChooser->answers.push_back(rig.project.root() / "song.wav");
    rig.music.presentMusicPanel();
    rig.timers->advance(10ms);
    ASSERT_EQ(rig.fileChooser->questions.size(), 1u);
    EXPECT_EQ(rig.fileChooser->questions[0].prompt, "Add Music");
    EXPECT_EQ(rig.fileChooser->questions[0].extensions,
              (Texts{"mp3", "m4a", "aac", "wav", "aif", "aiff", "caf", "flac"}));
    EXPECT_EQ(rig.trace, (Texts{"import song.wav"}));

    // A cancelled chooser imports nothing.
    rig.music.presentMusicPanel();
    rig.timers->advance(10ms);
    EXPECT_EQ(rig.fileChooser->questions.size(), 2u);
    EXPECT_EQ(rig.trace, (Texts{"import song.wav"}));
}

TEST(ProjectMusic, anImportCommitsPendingEditsAndRefusesASecondWhileItRuns)
{
    MusicRig rig;
    rig.imported = Completion<Done>();
    rig.documents.editScene("b", "Changed background",
                            [](SceneEditor& scene) { scene.setSceneField("background", JSONValue("#abcdef")); });
    rig.music.importMusic(rig.project.root() / "song.wav");
    EXPECT_TRUE(rig.music.analyzingMusic());
    rig.music.importMusic(rig.project.root() / "other.wav");
    EXPECT_EQ(rig.history.error(), musicTexts::stillAdding) << "the second song is refused with a word";
    rig.timers->advance(10ms);
    EXPECT_EQ(rig.trace, (Texts{"import song.wav"}));
    EXPECT_FALSE(rig.music.importEnded().isDone());
    EXPECT_EQ(rig.recorded(), (Texts{"Changed background @ scene:b"}));
    rig.captured();

    rig.imported.resolve({});
    rig.timers->advance(10ms);
    EXPECT_FALSE(rig.music.analyzingMusic());
    EXPECT_TRUE(rig.music.importEnded().isDone());
    EXPECT_EQ(rig.recorded().back(), "Added music @ project");
    EXPECT_TRUE(rig.music.waveform());
    EXPECT_TRUE(rig.openProject.project()->music);
    EXPECT_EQ(rig.history.error(), std::nullopt);
    EXPECT_EQ(rig.captured(), (Texts{"a", "b"})) << "every thumbnail shows the new beats";
}

/// Another process writes the analysis right after the import's own write:
/// the open project shows the import as written, and the outside bytes stay
/// news for the file loop, never taken for the program's own write.
TEST(ProjectMusic, anOutsideWriteRightAfterTheImportIsNotTakenForTheProgramsOwn)
{
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "written over from outside" : "alone");
        MusicRig rig;
        if (outside)
            rig.afterImportWrites = [&rig] { rig.project.write("audio.json", R"({"outside":true})"); };
        const int loads = rig.openProject.loads();
        rig.music.importMusic(rig.project.root() / "song.wav");
        rig.timers->advance(10ms);
        EXPECT_EQ(rig.openProject.holdsOwnWrite("audio.json"), !outside);
        EXPECT_EQ(rig.openProject.loads(), loads) << "the import is shown as written, without a load";
        ASSERT_TRUE(rig.openProject.project()->music);
        EXPECT_EQ(rig.openProject.project()->music->beats.size(), 12u);
        EXPECT_EQ(rig.recorded().back(), "Added music @ project");
    }
}

TEST(ProjectMusic, anImportNeedsAProject)
{
    MusicRig rig;
    OpenProject noProject;
    ProjectMusic music{noProject, rig.documents, rig.history, rig.playback, rig.builds, rig.fileChooser,
                       rig.importer()};
    music.importMusic(rig.project.root() / "song.wav");
    rig.timers->advance(10ms);
    EXPECT_FALSE(music.analyzingMusic());
    EXPECT_TRUE(rig.trace.empty());
}

TEST(ProjectMusic, aFailedImportIsReportedAndRecordsNothing)
{
    MusicRig rig;
    rig.failImport = "The audio is too short to find a beat";
    rig.music.importMusic(rig.project.root() / "song.wav");
    rig.timers->advance(10ms);
    EXPECT_FALSE(rig.music.analyzingMusic());
    EXPECT_EQ(rig.history.error(), "The audio is too short to find a beat");
    EXPECT_TRUE(rig.recorded().empty());
}

TEST(ProjectMusic, anImportForAProjectLeftBehindShowsNothingInTheNextOne)
{
    MusicRig rig;
    rig.imported = Completion<Done>();
    rig.music.importMusic(rig.project.root() / "song.wav");
    test::ProjectFixture next{{{"x", 2000}}};
    rig.leave();
    EXPECT_FALSE(rig.music.analyzingMusic());
    rig.show(next.root());
    rig.timers->advance(1s);
    rig.versions().checkpoints.clear();

    rig.imported.resolve({});
    rig.timers->advance(10ms);
    EXPECT_FALSE(rig.music.analyzingMusic());
    EXPECT_TRUE(rig.versions().checkpoints.empty());
    EXPECT_FALSE(rig.openProject.project()->music);
    EXPECT_FALSE(rig.music.waveform());
}

TEST(ProjectMusic, aNewVideosSongIsShownAndAFailureReported)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "imported");
        MusicRig rig;
        rig.imported = Completion<Done>();
        if (fails)
            rig.failImport = "The music couldn't be decoded";
        bool ended = false;
        detach([](ProjectMusic& music, std::filesystem::path root, bool& ended) -> QCoro::Task<void> {
            co_await music.importIntoNewVideo("/music/song.mp3", root);
            ended = true;
        }(rig.music, rig.project.root(), ended));
        EXPECT_TRUE(rig.music.analyzingMusic());

        rig.imported.resolve({});
        rig.timers->advance(10ms);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(rig.music.analyzingMusic());
        EXPECT_EQ(rig.history.error(), fails ? std::optional<std::string>("The music couldn't be decoded")
                                             : std::nullopt);
        EXPECT_EQ(rig.music.waveform().has_value(), !fails);
        EXPECT_EQ(rig.openProject.project()->music.has_value(), !fails);
        EXPECT_TRUE(rig.recorded().empty()) << "the new video's first version holds the music";
    }
}

// ---- The edits ----

TEST(ProjectMusic, eachEditIsRecordedAtOnceAndShown)
{
    struct Case {
        const char* name;
        std::function<void(ProjectMusic&)> edit;
        std::string version;
        std::function<bool(const AudioAnalysis&)> shown; ///< none: the music is gone
    };
    const Case cases[] = {
        {"remove", [](ProjectMusic& m) { m.removeMusic(); }, "Removed music @ project", nullptr},
        {"start", [](ProjectMusic& m) { m.setMusicOffset(0.25); }, "Moved music start @ project",
         [](const AudioAnalysis& music) { return music.offset == 0.25; }},
        {"bar", [](ProjectMusic& m) { m.shiftDownbeats(1); }, "Shifted the bar @ project",
         [](const AudioAnalysis& music) { return music.downbeats.front() == 0.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicRig rig;
        rig.project.write("audio.json", musicWithBeats);
        rig.project.writeWaveform("0.3");
        rig.openProject.reload(rig.project.root());

        c.edit(rig.music);
        rig.timers->advance(10ms);
        EXPECT_EQ(rig.recorded(), (Texts{c.version}));
        EXPECT_EQ(rig.history.error(), std::nullopt);
        const std::optional<AudioAnalysis>& music = rig.openProject.project()->music;
        if (c.shown) {
            ASSERT_TRUE(music);
            EXPECT_TRUE(c.shown(*music));
        } else {
            EXPECT_FALSE(music);
            EXPECT_FALSE(rig.music.waveform());
        }
    }
}

TEST(ProjectMusic, aFailedEditIsReported)
{
    MusicRig rig; // no audio.json
    rig.music.setMusicOffset(1);
    EXPECT_TRUE(rig.history.error());
    rig.timers->advance(10ms);
    EXPECT_TRUE(rig.recorded().empty());
}

// ---- The program's own importer ----

TEST(ProjectMusicRealImport, aGeneratedSongIsAnalysedRecordedAndShown)
{
    MusicRig rig;
    // As every new project's timeline, with a tempo.
    rig.project.write("timeline.json", R"({"version":1,"name":"Song","fps":30,"width":1280,"height":720,)"
                                       R"("tempo":{"bpm":100,"offsetMs":0},"scenes":["a","b"],"audio":[]})");
    rig.openProject.reload(rig.project.root());
    test::TemporaryFolder outside;
    test::TrackRecipe recipe;
    recipe.seconds = 12;
    test::writeWavFile(outside.path() / "song.wav", test::synthesiseTrack(recipe).samples, 1, recipe.sampleRate);
    rig.realImporter = ProjectOperations::real().importMusic;

    rig.music.importMusic(outside.path() / "song.wav");
    EXPECT_TRUE(rig.music.analyzingMusic());
    rig.music.importMusic(outside.path() / "song.wav");
    ASSERT_TRUE(test::waitUntil([&] { return !rig.music.analyzingMusic(); }, 60s));

    EXPECT_EQ(std::count(rig.trace.begin(), rig.trace.end(), "import song.wav"), 1);
    EXPECT_EQ(rig.history.error(), std::nullopt);
    ASSERT_FALSE(rig.versions().checkpoints.empty());
    EXPECT_EQ(rig.versions().checkpoints.back().message, "Added music");
    EXPECT_TRUE(rig.music.waveform());
    ASSERT_TRUE(rig.openProject.project()->music);
    EXPECT_FALSE(rig.openProject.project()->grid.beats.empty());
    EXPECT_TRUE(std::filesystem::exists(rig.project.root() / "assets/audio/song.m4a"));
}

} // namespace zoetra::projectMusicTest
