/*
 * Exports small fixture projects through the real exporter with fake web pages and checks the
 * resulting movies with ffprobe. The shared fixture supplies the page factory, the scene build and
 * the notifier, and records what each of them was asked to do. Two gates, one for builds and one
 * for captures, hold a run at a known point so that a test can cancel, replace or destroy it
 * there. Around most runs the tests also look at the output folder, where no temporary file may
 * remain and an earlier movie must survive a run that does not finish. The last two tests need no
 * export: they check the format tables and the command-line arguments.
 */
#include "app/cli/HeadlessCommand.hpp"
#include "app/cli/UsageError.hpp"
#include "app/export/VideoExporter.hpp"
#include "kit/core/io/TemporaryName.hpp"

#include "testing/FakeNotificationCentre.hpp"
#include "testing/FakeWebPage.hpp"
#include "testing/FfmpegCommand.hpp"
#include "testing/Ffprobe.hpp"
#include "testing/Files.hpp"
#include "testing/GuardedFifo.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include <fstream>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

using test::writeFile;
using Kind = VideoExporter::State::Kind;

/// A 2-second project of `width` × `height` at 30 fps, with music when `musicSeconds` > 0.
Project fixtureProject(const std::filesystem::path& root, int width, int height, double musicSeconds, double offset)
{
    // The scene list names "intro", whose folder is written next. With 2000 ms at 30 fps the
    // project comes to 60 frames.
    writeFile(root / "timeline.json", R"({"version":1,"name":"Fixture","fps":30,"width":)" + std::to_string(width) +
                                          R"(,"height":)" + std::to_string(height) + R"(,"scenes":["intro"],"audio":[]})");
    writeFile(root / "scenes/intro/scene.json", R"({"id":"intro","duration":{"ms":2000},"layers":[]})");
    // With no music, no audio.json is written, but one already in the folder is not removed
    // either. A second call on the same root with 0 seconds would keep earlier music.
    if (musicSeconds > 0) {
        // FFmpeg does not create missing folders for its output, so this one has to exist first.
        std::filesystem::create_directories(root / "assets/audio");
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + QString::number(musicSeconds),
                                     "-c:a", "aac", QString::fromStdString((root / "assets/audio/track.m4a").string())}));
        writeFile(root / "audio.json", R"({"file":"assets/audio/track.m4a","offset":)" + std::to_string(offset) +
                                           R"(,"duration":)" + std::to_string(musicSeconds) +
                                           R"(,"bpm":120,"beats":[],"downbeats":[]})");
    }
    return Project::load(root);
}

// State and helpers for one test. Tests set `gate`, `buildGate` and `buildErrors` before starting
// an export, and read the recorded values afterwards.
struct ExportFixture : ::testing::Test {
    VideoExporter::Options options(int pages = 2)
    {
        VideoExporter::Options made;
        // Runs once for each page an export opens. The gate is copied into the page at that
        // moment, so setting or clearing the fixture's gate later has no effect on pages already
        // made.
        made.pages = [this](QSize, double) {
            auto page = std::make_unique<test::FakeWebPage>();
            page->fill = QColor(255, 0, 0, 128);
            page->gate = gate;
            page->onCapture = [this](WebPage::ImageFormat format) { captureFormats.insert(format); };
            // The run owns the page. The QPointer only watches it and turns null when the page is
            // destroyed, which is how `pagesOpen` can tell that a run has let go.
            opened.emplace_back(page.get());
            return page;
        };
        // A coroutine lambda keeps only a pointer to its closure, and every
        // renderer holds a copy of this one: the build takes the fixture as a
        // parameter, copied into its own frame.
        made.build = [this](Project, std::string id) { return build(this, std::move(id)); };
        made.pageCount = pages;
        made.notifier = notifications.notifier();
        return made;
    }

    // Stands in for building a scene. An empty list of errors means success; otherwise the export
    // fails with the lines returned.
    static QCoro::Task<std::vector<std::string>> build(ExportFixture* fixture, std::string id)
    {
        // Noted before the wait, so a test can see that a build has begun while the gate still
        // holds it.
        fixture->built.push_back(std::move(id));
        if (fixture->buildGate) {
            // The copy lives in the coroutine's own frame, so the wait does not depend on the
            // fixture's optional keeping its value.
            const Completion<Done> gate = *fixture->buildGate;
            co_await gate;
        }
        // Read only after the gate has opened, so the errors that count are those set at that
        // moment.
        co_return fixture->buildErrors;
    }

    // Starts an export and waits up to 60 seconds for it to leave `rendering`. On a timeout the
    // returned state is still `rendering`, so a caller's own check of the kind fails as well.
    VideoExporter::State exportAndWait(VideoExporter& exporter, const Project& project, ExportSettings settings,
                                       const std::filesystem::path& destination)
    {
        exporter.start(project, project.resolver().resolveVideo(project.scenes), settings, destination);
        EXPECT_TRUE(test::waitUntil([&] { return exporter.state().kind != Kind::rendering; }, 60s));
        return exporter.state();
    }

    /// Whether a page of any run still lives: its run has not ended yet.
    bool pagesOpen() const
    {
        return std::any_of(opened.begin(), opened.end(), [](const auto& page) { return !page.isNull(); });
    }

    /// Waits until `count` captures are held at the gate.
    void waitForHeldCaptures(int count)
    {
        // The number counts captures held across all runs sharing the gate, and must match
        // exactly. `gate` has to be set beforehand. A failed ASSERT leaves only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(test::waitUntil([&] { return gate->waiting() == count; })) << gate->waiting() << " held";
    }

    // Names of the files directly in the output folder that `temporaryName::owner` recognises as
    // temporary. Finished movies and other files are passed over, so an empty result does not mean
    // an empty folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out.path()))
            if (temporaryName::owner(entry.path().filename().string()))
                names.push_back(entry.path().filename().string());
        return names;
    }

    test::TemporaryFolder folder;
    // Separate from the project's folder, so the search for leftovers sees only what exports put
    // beside their movies.
    test::TemporaryFolder out;
    // Grows over all exports of a test in the order their builds began, so a test that looks at
    // one export alone must clear it first.
    std::vector<std::string> built;
    std::vector<std::string> buildErrors;
    /// Holds every build until it is resolved, when a test sets it.
    std::optional<Completion<Done>> buildGate;
    test::FakeNotifications notifications;
    /// Holds the pages' captures when a test sets it.
    std::shared_ptr<test::CaptureGate> gate;
    std::vector<QPointer<test::FakeWebPage>> opened; ///< every page made, gone when its run ends
    std::set<WebPage::ImageFormat> captureFormats;    ///< of every capture of every page
};

// Exports one project in each of the four formats with a fresh exporter each time. The expected
// streams come from the table, while size, frame count and timing are the same for all.
TEST_F(ExportFixture, eachFormatWithItsCodecSizeFramesTimingAndMusic)
{
    const Project project = fixtureProject(folder.path(), 64, 36, 1.5, 0.25);
    struct Case {
        ExportFormat format;
        const char* codec;
        const char* pixelFormat;
        const char* tag;
        const char* extension;
        WebPage::ImageFormat capture; ///< PNG only where the movie keeps alpha
    };
    const Case cases[] = {
        {ExportFormat::h264, "h264", "yuv420p", "avc1", "mp4", WebPage::ImageFormat::jpeg},
        {ExportFormat::hevc, "hevc", "yuv420p", "hvc1", "mp4", WebPage::ImageFormat::jpeg},
        {ExportFormat::prores422, "prores", "yuv422p10le", "apcn", "mov", WebPage::ImageFormat::jpeg},
        {ExportFormat::prores4444, "prores", "yuva444p12le", "ap4h", "mov", WebPage::ImageFormat::png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        // The set collects over exports, so without this the PNG case would also contain the JPEG
        // of the cases before it.
        captureFormats.clear();
        VideoExporter exporter(options());
        const auto destination = out.path() / (std::string("movie.") + c.extension);
        // Scale 2 turns the 64 × 36 project into the 128 × 72 checked below.
        const auto state = exportAndWait(exporter, project, {c.format, 2.0}, destination);
        ASSERT_EQ(state.kind, Kind::finished) << state.message;
        EXPECT_EQ(state.location, destination);
        const QJsonObject probed = test::ffprobe(destination, {"-show_streams", "-show_format", "-count_frames"});
        const QJsonObject video = test::streamOf(probed, "video");
        EXPECT_EQ(video.value("codec_name").toString(), c.codec);
        EXPECT_EQ(video.value("pix_fmt").toString(), c.pixelFormat);
        EXPECT_EQ(video.value("codec_tag_string").toString(), c.tag);
        EXPECT_EQ(video.value("width").toInt(), 128);
        EXPECT_EQ(video.value("height").toInt(), 72);
        // 2 seconds at 30 fps give 60 frames. ffprobe counts them by decoding, because of
        // `-count_frames`, and reports the number as a string.
        EXPECT_EQ(video.value("nb_read_frames").toString(), "60");
        // At 1/30000 second a tick, one frame at 30 fps lasts exactly 1000 ticks.
        EXPECT_EQ(video.value("time_base").toString(), "1/30000");
        EXPECT_EQ(video.value("color_primaries").toString(), "bt709");
        // Comparing whole sets also proves that no capture of this export used the other format.
        EXPECT_EQ(captureFormats, std::set<WebPage::ImageFormat>{c.capture});
        const QJsonObject audio = test::streamOf(probed, "audio");
        ASSERT_FALSE(audio.isEmpty()) << "the music is laid under the picture";
        // 1.5 − 0.25 = 1.25 seconds, shorter than the 2-second picture. The tolerance leaves room
        // for AAC's whole frames of 1024 samples, about 0.023 seconds each at 44.1 kHz.
        EXPECT_NEAR(audio.value("duration").toString().toDouble(), 1.25, 0.05) << "the music ends early: 1.5 s less the offset";
        EXPECT_TRUE(leftovers().empty());
    }
    // One build per export, although each export opens two pages: the pages share the built scene.
    EXPECT_EQ(built, (std::vector<std::string>{"intro", "intro", "intro", "intro"}));
    // One notice of its own per finished export, each naming its movie.
    ASSERT_EQ(notifications.posted().size(), 4u);
    // Each export ended before the next began, so the notices stand in the order of the cases.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(notifications.posted()[i].title, "Export finished");
        EXPECT_EQ(notifications.posted()[i].body, std::string("movie.") + cases[i].extension);
    }
    EXPECT_NE(notifications.posted()[0].identifier, notifications.posted()[1].identifier);
}

// One destination holds an earlier file throughout. Two failures and a cancellation must leave it
// as it was, and only the successful export at the end may replace it.
TEST_F(ExportFixture, failuresAndCancellationKeepAnExistingFileAndLeaveNoTemporaryOne)
{
    const Project project = fixtureProject(folder.path(), 64, 36, 0, 0);
    const auto destination = out.path() / "keep.mp4";
    writeFile(destination, "earlier export");
    const auto keptTheEarlierFile = [&] {
        std::ifstream kept(destination);
        // Stream buffer iterators keep white space, so the text is compared byte for byte,
        // including the blank in the middle.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier export");
        EXPECT_TRUE(leftovers().empty());
    };

    struct Failure {
        std::vector<std::string> buildErrors;
        double scale;
        const char* message;
    };
    // The first case has a usable size and fails in the build, whose errors are joined one to a
    // line. The second builds without errors but asks for 64 × 1000 by 36 × 1000, which is 64000 ×
    // 36000 pixels.
    const Failure failures[] = {
        {{"a", "b"}, 2.0, "Build failed:\na\nb"},
        {{}, 1000.0, "The video's size, frame rate or length cannot be exported"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.message);
        buildErrors = failure.buildErrors;
        VideoExporter failing(options());
        const auto failed = exportAndWait(failing, project, {ExportFormat::h264, failure.scale}, destination);
        EXPECT_EQ(failed.kind, Kind::failed);
        EXPECT_EQ(failed.message, failure.message);
        keptTheEarlierFile();
    }

    // Cancelled while a frame is being captured.
    buildErrors.clear();
    // Has to be set before the export starts, since pages take the gate when they are made.
    gate = std::make_shared<test::CaptureGate>();
    VideoExporter cancelled(options(1));
    cancelled.start(project, project.resolver().resolveVideo(project.scenes), {}, destination);
    waitForHeldCaptures(1);
    // Cancelled while the capture is still held, and the gate opened only then. The capture
    // therefore returns into a run that is already cancelled; the other way round the run might
    // get further first.
    cancelled.cancel();
    gate->open();
    ASSERT_TRUE(test::waitUntil([&] { return cancelled.state().kind != Kind::rendering; }));
    // A cancellation is not a failure: the exporter goes back to `idle`, without an error to show.
    EXPECT_EQ(cancelled.state().kind, Kind::idle);
    keptTheEarlierFile();
    // Pages of the next export are made without a gate, so nothing holds their captures.
    gate.reset();

    // Odd sizes round up to even for 4:2:0; without music no audio stream.
    const Project odd = fixtureProject(folder.path(), 65, 35, 0, 0);
    VideoExporter exporter(options());
    // A scale that is not a number does not fail the export. The movie comes out as at scale 1, 65
    // × 35 rounded up to 66 × 36.
    ASSERT_EQ(exportAndWait(exporter, odd, {ExportFormat::h264, std::nan("")}, destination).kind, Kind::finished);
    const QJsonObject probed = test::ffprobe(destination, {"-show_streams", "-show_format", "-count_frames"});
    EXPECT_EQ(test::streamOf(probed, "video").value("width").toInt(), 66);
    EXPECT_EQ(test::streamOf(probed, "video").value("height").toInt(), 36);
    EXPECT_TRUE(test::streamOf(probed, "audio").isEmpty());
    // Counts the notices of the whole test, so the one found belongs to this last export.
    ASSERT_EQ(notifications.posted().size(), 1u) << "failed and cancelled exports post nothing";
    EXPECT_EQ(notifications.posted()[0].body, "keep.mp4");
}

// Each case writes another music path into the same project and expects the export to fail with an
// exact message, before a scene is built or a movie appears.
TEST_F(ExportFixture, musicFromOutsideTheProjectOrThatCannotBeReadFailsTheExportBeforeAnythingIsRendered)
{
    // A playable file beside the project, named by audio.json in both ways out
    // and through a link in the project's assets; and a pipe in the music's place.
    const std::filesystem::path root = folder.path() / "project";
    fixtureProject(root, 64, 36, 0, 0);
    // Lies beside the project's folder, so seen from the project it is `../x.m4a`. The absolute
    // path, the relative path and the link all lead to this one file.
    const auto outside = folder.path() / "x.m4a";
    ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-c:a",
                                 "aac", QString::fromStdString(outside.string())}));
    std::filesystem::create_directories(root / "assets/audio");
    std::filesystem::create_symlink(outside, root / "assets/audio/linked.m4a");
    // Opening a pipe for reading normally blocks until somebody writes to it, so an export that
    // opened this one could hang. The check after the loop makes sure that it was never opened.
    const test::GuardedFifo pipe(root / "assets/audio/pipe.m4a");
    const auto destination = out.path() / "movie.mp4";
    struct Case {
        std::string file;
        std::string message;
    };
    // The first three messages repeat the path as audio.json gives it, while the one for the pipe
    // names the full path.
    const Case cases[] = {
        {outside.string(), "The music file " + outside.string() + " is not inside the project"},
        {"../x.m4a", "The music file ../x.m4a is not inside the project"},
        {"assets/audio/linked.m4a", "The music file assets/audio/linked.m4a is not inside the project"},
        {"assets/audio/pipe.m4a", "Couldn't read " + pipe.path().string() + ": it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The path goes into the JSON without escaping, so it must not contain quotes or
        // backslashes.
        writeFile(root / "audio.json", R"({"file":")" + c.file + R"(","duration":1,"bpm":120,"beats":[],"downbeats":[]})");
        const Project project = Project::load(root);
        VideoExporter exporter(options());
        const auto state = exportAndWait(exporter, project, {ExportFormat::h264, 1.0}, destination);
        EXPECT_EQ(state.kind, Kind::failed);
        EXPECT_EQ(state.message, c.message);
        EXPECT_FALSE(std::filesystem::exists(destination)) << "no movie, so no outside music in one";
        // Never cleared between cases, so it also shows that none of the earlier ones reached a
        // build.
        EXPECT_TRUE(built.empty());
        EXPECT_TRUE(leftovers().empty());
    }
    EXPECT_FALSE(pipe.wasOpened());
}

// Music in a codec unsuited to MP4 is converted to AAC, and a file that holds no readable sound
// stops the export before the build.
TEST_F(ExportFixture, musicTheMovieCannotHoldIsConvertedOrRefusedBeforeAnythingIsRendered)
{
    // Music placed in the project by hand: PCM has no place in an MP4, and
    // FFmpeg's MP4 muxer takes FLAC only as an experiment, at the very end.
    const std::filesystem::path root = folder.path() / "project";
    fixtureProject(root, 64, 36, 0, 0);
    std::filesystem::create_directories(root / "assets/audio");
    for (const auto& [codec, file] : {std::pair{"pcm_s16le", "take.wav"}, std::pair{"flac", "take.flac"}})
        ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-c:a",
                                     codec, QString::fromStdString((root / "assets/audio" / file).string())}));
    writeFile(root / "assets/audio/noise.wav", "RIFF, but nothing after it");
    const auto destination = out.path() / "movie.mp4";
    for (const char* file : {"assets/audio/take.wav", "assets/audio/take.flac", "assets/audio/noise.wav"}) {
        SCOPED_TRACE(file);
        // The two playable files each lead to a build, which would otherwise still be listed when
        // the unreadable one is checked.
        built.clear();
        writeFile(root / "audio.json",
                  R"({"file":")" + std::string(file) + R"(","duration":1,"bpm":120,"beats":[],"downbeats":[]})");
        const Project project = Project::load(root);
        VideoExporter exporter(options());
        const auto state = exportAndWait(exporter, project, {ExportFormat::h264, 1.0}, destination);
        // The names decide the expected outcome: `take.wav` and `take.flac` must be converted,
        // `noise.wav` must be refused.
        if (std::string(file).find("take.") != std::string::npos) {
            ASSERT_EQ(state.kind, Kind::finished) << state.message;
            const QJsonObject audio = test::streamOf(test::ffprobe(destination, {"-show_streams"}), "audio");
            EXPECT_EQ(audio.value("codec_name").toString(), "aac") << "converted";
        } else {
            EXPECT_EQ(state.kind, Kind::failed);
            EXPECT_TRUE(built.empty()) << "refused before any scene was built: " << state.message;
        }
        EXPECT_TRUE(leftovers().empty());
    }
}

// Pages are opened in parallel with the scene build rather than after it. A build that then fails
// must still close them.
TEST_F(ExportFixture, thePagesStartWhileTheScenesBuildAndAFailedBuildDropsThem)
{
    const Project project = fixtureProject(folder.path(), 64, 36, 0, 0);
    // Set before the start, so the build stops right after noting its scene and stays there until
    // the test resolves the gate.
    buildGate = Completion<Done>();
    buildErrors = {"broken"};
    VideoExporter exporter(options(2));
    exporter.start(project, project.resolver().resolveVideo(project.scenes), {}, out.path() / "movie.mp4");
    ASSERT_TRUE(test::waitUntil([&] { return opened.size() == 2; })) << "no page started while the scene built";
    EXPECT_EQ(built.size(), 1u);
    EXPECT_TRUE(pagesOpen());
    buildGate->resolve(Done{});
    ASSERT_TRUE(test::waitUntil([&] { return exporter.state().kind != Kind::rendering; }));
    EXPECT_EQ(exporter.state().message, "Build failed:\nbroken");
    // Waited for rather than checked at once, because the state may change before the run has
    // released its pages.
    EXPECT_TRUE(test::waitUntil([&] { return !pagesOpen(); }));
    EXPECT_TRUE(leftovers().empty());
}

// The cancellation decides the final state, even though an error arrives after it.
TEST_F(ExportFixture, aCancelledRunEndsIdleEvenWhenItFailsOnTheWayOut)
{
    // A browser that dies from the same interruption fails the run after the
    // cancellation; the exporter must still leave `rendering`.
    const Project project = fixtureProject(folder.path(), 64, 36, 0, 0);
    VideoExporter::Options failing = options(1);
    // Replaces the fixture's factory, so these pages are not listed in `opened` and `pagesOpen`
    // says nothing about them.
    failing.pages = [](QSize, double) {
        auto page = std::make_unique<test::FakeWebPage>();
        // The return type is written out because a lambda whose body only throws would otherwise
        // be taken to return void.
        page->onScript = [](const test::FakeWebPage::Call&) -> QJsonValue { throw Error("The browser stopped unexpectedly"); };
        return page;
    };
    VideoExporter exporter(failing);
    exporter.start(project, project.resolver().resolveVideo(project.scenes), {}, out.path() / "movie.mp4");
    exporter.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return exporter.state().kind != Kind::rendering; }));
    EXPECT_EQ(exporter.state().kind, Kind::idle);
    EXPECT_TRUE(notifications.posted().empty());
    EXPECT_FALSE(std::filesystem::exists(out.path() / "movie.mp4"));
    EXPECT_TRUE(leftovers().empty());
}

// Starts a second export to the same destination while the first is held in a capture. The two
// scales make the movies 128 and 64 pixels wide, so the width tells whose movie was kept.
TEST_F(ExportFixture, aReplacedRunLeavesTheStateAndTheFilesToItsSuccessor)
{
    const Project project = fixtureProject(folder.path(), 64, 36, 0, 0);
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    const auto destination = out.path() / "movie.mp4";
    gate = std::make_shared<test::CaptureGate>();
    VideoExporter exporter(options(1));
    std::vector<VideoExporter::State> states;
    QObject::connect(&exporter, &VideoExporter::stateChanged,
                     [&states](const VideoExporter::State& state) { states.push_back(state); });

    exporter.start(project, video, {ExportFormat::h264, 2.0}, destination); // 128 × 72
    waitForHeldCaptures(1);
    exporter.start(project, video, {ExportFormat::h264, 1.0}, destination); // 64 × 36
    // The replaced run's capture is still held, so the new run's makes two.
    waitForHeldCaptures(2);
    gate->open();
    // Both runs have ended once neither leaves a temporary file.
    ASSERT_TRUE(test::waitUntil([&] { return exporter.state().kind != Kind::rendering && leftovers().empty(); }));

    ASSERT_EQ(exporter.state().kind, Kind::finished) << exporter.state().message;
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), exporter.state());
    // Leaving out the last element needs a list that is not empty, which is asserted above. Any
    // idle, failed or finished state earlier in the list would have come from the replaced run.
    EXPECT_TRUE(std::all_of(states.begin(), states.end() - 1, [](const auto& state) { return state.kind == Kind::rendering; }))
        << "the replaced run never ends the export";
    EXPECT_EQ(test::streamOf(test::ffprobe(destination, {"-show_streams"}), "video").value("width").toInt(), 64)
        << "the movie is the second run's";
    ASSERT_EQ(notifications.posted().size(), 1u);
}

// Destroys the exporter while two runs are held, one current and one already replaced. Both must
// clean up by themselves, without a signal, a notice or a change to the earlier movie.
TEST_F(ExportFixture, destroyingABusyExporterEndsItsRunWithoutTouchingIt)
{
    const Project project = fixtureProject(folder.path(), 64, 36, 0, 0);
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    const auto destination = out.path() / "keep.mp4";
    writeFile(destination, "earlier export");
    gate = std::make_shared<test::CaptureGate>();
    int stateChanges = 0;
    {
        auto exporter = std::make_unique<VideoExporter>(options(1));
        QObject::connect(exporter.get(), &VideoExporter::stateChanged, [&stateChanges] { ++stateChanges; });
        exporter->start(project, video, {}, destination);
        waitForHeldCaptures(1);
        exporter->start(project, video, {}, destination); // the first run, replaced, is still capturing
        waitForHeldCaptures(2);
    }
    // Read after the block has closed, so a change signalled during the destructor still counts as
    // made while alive.
    const int changesWhileAlive = stateChanges;
    gate->open();
    // The runs have no exporter left to ask, so their end is seen from outside: no temporary file
    // and no open page.
    ASSERT_TRUE(test::waitUntil([&] { return leftovers().empty() && !pagesOpen(); }));
    EXPECT_EQ(stateChanges, changesWhileAlive) << "nothing reaches the destroyed exporter";
    EXPECT_TRUE(notifications.posted().empty());
    std::ifstream kept(destination);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier export");
}

// Format names are matched with their exact case, and only H.264 and HEVC have a bit rate.
TEST(ExportFormat, rawValuesExtensionsAndBitRates)
{
    EXPECT_EQ(rawValue(ExportFormat::prores4444), "ProRes 4444");
    EXPECT_EQ(exportFormatFromRawValue("HEVC"), ExportFormat::hevc);
    EXPECT_FALSE(exportFormatFromRawValue("hevc"));
    EXPECT_STREQ(fileExtension(ExportFormat::hevc), "mp4");
    EXPECT_STREQ(fileExtension(ExportFormat::prores422), "mov");
    // The rate grows with pixels per second: 1920 × 1080 × 30 = 62,208,000, times 0.18 bits for
    // H.264 gives 11,197,440. HEVC gets 0.11 bits, and four times the pixels give four times the
    // rate.
    EXPECT_EQ(averageBitRate(ExportFormat::h264, 30, 1920, 1080), 11197440);
    EXPECT_EQ(averageBitRate(ExportFormat::hevc, 30, 1920, 1080), 6842880);
    EXPECT_EQ(averageBitRate(ExportFormat::h264, 30, 3840, 2160), 44789760);
    EXPECT_EQ(averageBitRate(ExportFormat::hevc, 30, 3840, 2160), 27371520);
    EXPECT_FALSE(averageBitRate(ExportFormat::prores422, 30, 3840, 2160));
}

// Too few arguments yield no request, whereas a format or scale that is present but unusable
// throws. Left out, they default to H.264 at scale 1.
TEST(HeadlessCommandExport, argumentsFormatsAndScales)
{
    using HeadlessCommand::exportRequest;
    EXPECT_FALSE(exportRequest({"reelcraft", "--export", "project"}));
    const auto plain = exportRequest({"reelcraft", "--export", "p", "out.mp4"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->settings, (ExportSettings{ExportFormat::h264, 1.0}));
    EXPECT_EQ(exportRequest({"r", "--export", "p", "o", "prores422", "0.5"})->settings,
              (ExportSettings{ExportFormat::prores422, 0.5}));
    // A format or scale that cannot be used is a usage error naming what can.
    const std::pair<QStringList, const char*> unusable[] = {
        {{"r", "--export", "p", "o", "bogus"},
         "--export: \"bogus\" is not a format; use h264, hevc, prores422 or prores4444"},
        {{"r", "--export", "p", "o", "HEVC"},
         "--export: \"HEVC\" is not a format; use h264, hevc, prores422 or prores4444"},
        {{"r", "--export", "p", "o", "hevc", "big"}, "--export: \"big\" is not a scale (a number above 0 such as 2)"},
        {{"r", "--export", "p", "o", "hevc", "0"}, "--export: \"0\" is not a scale (a number above 0 such as 2)"},
        {{"r", "--export", "p", "o", "hevc", "-2"}, "--export: \"-2\" is not a scale (a number above 0 such as 2)"},
        {{"r", "--export", "p", "o", "hevc", "inf"}, "--export: \"inf\" is not a scale (a number above 0 such as 2)"},
    };
    // The command takes lower-case names, so `HEVC`, which is the format's raw value, is refused
    // here. `inf` is refused although it is above 0. Only a UsageError is caught, so any other
    // exception fails the test.
    for (const auto& [arguments, message] : unusable) {
        try {
            exportRequest(arguments);
            ADD_FAILURE() << "accepted: " << arguments.join(' ').toStdString();
        } catch (const UsageError& error) {
            EXPECT_EQ(error.description(), message);
        }
    }
}

} // namespace
} // namespace zoetra
