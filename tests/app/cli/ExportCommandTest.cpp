#include "kit/core/io/TemporaryName.hpp"
#include "kit/media/AudioLoader.hpp"
#include "testing/Ffprobe.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/ToneMusic.hpp"
#include "testing/WaitUntil.hpp"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

// Runs the real program's window-less `--export` mode on small projects through
// the real player page, esbuild, headless Chromium and FFmpeg.
class ExportCommand : public ::testing::Test {
protected:
    /// A 160 × 90 project at 30 fps with one scene of `seconds`: a transparent
    /// background with an opaque red left half. The music is 2 s, silent for its
    /// first second, and starts 0.5 s in, so the tone begins 0.5 s into the
    /// video and the audio ends after 1.5 s, before the 2 s picture.
    /// A two-second project whose one layer throws "Boom while drawing".
    void makeProjectThatFailsWhileDrawing()
    {
        makeProject(2);
        test::writeFile(project.path() / "scenes/half/scene.json",
                        R"({"id": "half", "duration": {"ms": 2000}, "layers": [{"id": "b", "type": "Boom"}]})");
        test::writeFile(project.path() / "scenes/half/Boom.tsx", R"(import { defineLayer } from "@zoetra/runtime";
export const Boom = defineLayer({ params: [], component: () => { throw new Error("Boom while drawing"); } });
)");
    }

    void makeProject(double seconds, bool withMusic = true)
    {
        const fs::path root = project.path();
        test::writeFile(root / "timeline.json", R"({"version": 1, "name": "Fixture", "fps": 30, "width": 160,
            "height": 90, "scenes": ["half"], "audio": []})");
        test::writeFile(root / "scenes/half/scene.json",
                        R"({"id": "half", "duration": {"ms": )" + std::to_string(static_cast<int>(seconds * 1000)) +
                            R"(}, "background": "transparent", "layers": [{"id": "red", "type": "Shape", "x": 40,
                            "y": 45, "props": {"width": 80, "height": 90, "fill": "#ff0000"}}]})");
        if (!withMusic)
            return;
        fs::create_directories(root / "assets/audio");
        ASSERT_TRUE(test::writeToneAfterSilence(root / "assets/audio/track.m4a", 1, 2));
        test::writeFile(root / "audio.json", R"({"file": "assets/audio/track.m4a", "offset": 0.5, "duration": 2,
            "bpm": 120, "beats": [], "downbeats": []})");
    }

    /// Starts the program in a process group of its own (so that a test can
    /// interrupt it the way a terminal does), in `output`, with `temporary` as
    /// the system's temporary folder.
    void start(QProcess& program, const QStringList& arguments)
    {
        launch(program, QStringList{"--export", QString::fromStdString(project.path().string())} + arguments);
    }

    /// Starts the program with any arguments, as `start` does.
    void launch(QProcess& program, const QStringList& arguments)
    {
        QStringList environment = QProcess::systemEnvironment();
        environment << "TMPDIR=" + QString::fromStdString(temporary.path().string());
        program.setEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(output.path().string()));
        program.setChildProcessModifier([] { ::setpgid(0, 0); });
        program.start(QString::fromStdString(std::string(ZOETRA_TEST_BINARY_DIR) + "/bin/reelcraft"), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }

    struct Outcome {
        int status;
        QString standardOutput;
        QString standardError;
    };

    static Outcome finish(QProcess& program)
    {
        EXPECT_TRUE(program.waitForFinished(300000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

    Outcome run(const QStringList& arguments)
    {
        QProcess program;
        start(program, arguments);
        return finish(program);
    }

    /// The movies the exporter parks in the temporary folder (files; the
    /// browsers' profiles there are folders).
    std::vector<std::string> parkedMovies() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temporary.path()))
            if (entry.is_regular_file() && temporaryName::owner(entry.path().filename().string()))
                names.push_back("temporary " + entry.path().filename().string());
        return names;
    }

    /// Everything in the output folder, and the movies the exporter parks in the temporary folder.
    std::vector<std::string> filesLeft() const
    {
        std::vector<std::string> names = parkedMovies();
        for (const auto& entry : fs::directory_iterator(output.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Whether frames are being written: the movie without its music in the temporary folder.
    bool rendering() const { return !parkedMovies().empty(); }

    /// The entries of `folder` that temporary names give to the process `pid`.
    static std::vector<fs::path> temporariesOf(const fs::path& folder, qint64 pid)
    {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(folder))
            if (temporaryName::owner(entry.path().filename().string()) == pid)
                paths.push_back(entry.path());
        return paths;
    }

    test::TemporaryFolder project, output, temporary;
};

TEST_F(ExportCommand, eachFormatThroughTheRealPlayerPage)
{
    makeProject(2);
    struct Case {
        QStringList arguments; ///< after the project; the output is relative to the output folder
        const char* codec;
        const char* profile;
        const char* pixelFormat;
        const char* tag;
        int width;
        int height;
    };
    const Case cases[] = {
        {{"movie.mp4", "h264"}, "h264", "Main", "yuv420p", "avc1", 160, 90},
        {{"movie.mp4", "hevc"}, "hevc", "Main", "yuv420p", "hvc1", 160, 90},
        {{"movie.mov", "prores422"}, "prores", "Standard", "yuv422p10le", "apcn", 160, 90},
        {{"movie.mov", "prores4444"}, "prores", "4444", "yuva444p12le", "ap4h", 160, 90},
        // 161 × 91 pixels: 4:2:0 needs even sizes, so the movie is 162 × 92 with
        // the frames scaled to it. The colon must not read as a protocol.
        {{"odd:size.mp4", "h264", "1.00625"}, "h264", "Main", "yuv420p", "avc1", 162, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QString name = c.arguments.first();
        const fs::path movie = output.path() / name.toStdString();
        const Outcome outcome = run(c.arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.standardError.toStdString();
        EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(name) + " in [0-9]+\\.[0-9]s\\n$")
                        .match(outcome.standardOutput)
                        .hasMatch())
            << outcome.standardOutput.toStdString();
        EXPECT_EQ(outcome.standardError, "");
        EXPECT_EQ(filesLeft(), std::vector<std::string>{name.toStdString()});

        const QJsonObject report = test::ffprobe(movie, {"-show_streams", "-count_frames"});
        const QJsonObject video = test::streamOf(report, "video");
        EXPECT_EQ(video["codec_name"].toString(), c.codec);
        EXPECT_EQ(video["profile"].toString(), c.profile);
        EXPECT_EQ(video["pix_fmt"].toString(), c.pixelFormat);
        EXPECT_EQ(video["codec_tag_string"].toString(), c.tag);
        EXPECT_EQ(video["width"].toInt(), c.width);
        EXPECT_EQ(video["height"].toInt(), c.height);
        EXPECT_EQ(video["nb_read_frames"].toString(), "60");
        EXPECT_EQ(video["time_base"].toString(), "1/30000");
        const std::vector<long long> times = test::framePresentationTimes(movie);
        ASSERT_EQ(times.size(), 60u);
        for (int i = 0; i < 60; ++i)
            EXPECT_EQ(times[i], i * 1000) << "frame " << i;

        // The music from its offset: silence, the tone from 0.5 s, and the end
        // of the music after 1.5 s.
        const QJsonObject audio = test::streamOf(report, "audio");
        ASSERT_FALSE(audio.isEmpty());
        EXPECT_EQ(audio["codec_name"].toString(), "aac");
        EXPECT_NEAR(audio["start_time"].toString().toDouble(), 0, 0.03);
        EXPECT_NEAR(audio["duration"].toString().toDouble(), 1.5, 0.05);
        constexpr int rate = 22050;
        const std::vector<float> samples = AudioLoader::mono(movie, rate);
        EXPECT_LT(test::loudness(samples, rate, 0, 0.4), 0.01);
        EXPECT_GT(test::loudness(samples, rate, 0.55, 0.3), 0.2);

        // The red half is red; ProRes 4444 keeps the transparent half transparent.
        const QByteArray rgba = test::firstFrameRgba(movie);
        ASSERT_EQ(rgba.size(), c.width * c.height * 4);
        const auto pixel = [&](int x, int channel) {
            return static_cast<unsigned char>(rgba[((c.height / 2) * c.width + x) * 4 + channel]);
        };
        EXPECT_NEAR(pixel(20, 0), 255, 8);
        EXPECT_NEAR(pixel(20, 1), 0, 8);
        EXPECT_NEAR(pixel(20, 3), 255, 2);
        EXPECT_NEAR(pixel(c.width - 20, 3), std::string(c.tag) == "ap4h" ? 0 : 255, 2);
        fs::remove(movie);
    }
}

TEST_F(ExportCommand, aFailedExportKeepsTheEarlierFileAndLeavesNoTemporaryOne)
{
    makeProjectThatFailsWhileDrawing();
    test::writeFile(output.path() / "movie.mp4", "an earlier export");
    const Outcome outcome = run({"movie.mp4"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_TRUE(outcome.standardError.contains("Boom while drawing")) << outcome.standardError.toStdString();
    EXPECT_TRUE(outcome.standardError.endsWith("\n"));
    EXPECT_EQ(test::readFile(output.path() / "movie.mp4"), "an earlier export");
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"movie.mp4"});
}

TEST_F(ExportCommand, anInterruptedExportIsCancelledAndKeepsTheEarlierFile)
{
    makeProject(120);
    struct Case {
        int signal;
        bool wholeGroup; ///< as a terminal's Ctrl-C does, reaching the browsers too
    };
    for (const Case c : {Case{SIGINT, true}, Case{SIGTERM, false}}) {
        SCOPED_TRACE(c.signal);
        test::writeFile(output.path() / "movie.mov", "an earlier export");
        QProcess program;
        start(program, {"movie.mov", "prores4444"});
        test::waitUntil([&] { return rendering() || program.state() == QProcess::NotRunning; }, std::chrono::minutes(2));
        ASSERT_TRUE(rendering()) << "the export ended before it rendered";
        const auto pid = static_cast<pid_t>(program.processId());
        ::kill(c.wholeGroup ? -pid : pid, c.signal);
        const Outcome outcome = finish(program);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.standardError, "The export was cancelled\n");
        EXPECT_EQ(outcome.standardOutput, "");
        EXPECT_EQ(test::readFile(output.path() / "movie.mov"), "an earlier export");
        EXPECT_EQ(filesLeft(), std::vector<std::string>{"movie.mov"});
    }
}

// A temporary name built from the destination's own would be too long for a
// name the folder accepts.
TEST_F(ExportCommand, writesMoviesWhoseNamesAreAsLongAsAllowed)
{
    makeProject(0.5);
    for (const int length : {224, 255}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'm') + ".mp4";
        const Outcome outcome = run({QString::fromStdString(name)});
        ASSERT_EQ(outcome.status, 0) << outcome.standardError.toStdString();
        EXPECT_EQ(filesLeft(), std::vector<std::string>{name});
        EXPECT_EQ(test::framePresentationTimes(output.path() / name).size(), 15u);
        fs::remove(output.path() / name);
    }
}

// A destination that cannot be written fails at once, before any frame: the
// scene here would fail while drawing, with another message.
TEST_F(ExportCommand, aDestinationThatCannotBeWrittenFailsBeforeRendering)
{
    makeProjectThatFailsWhileDrawing();
    fs::create_directory(output.path() / "folder");
    struct Case {
        fs::path destination;
        std::string reason;
    };
    const Case cases[] = {
        {output.path() / "folder", "Is a directory"},
        {output.path() / "missing/movie.mp4", "No such file or directory"},
        {"missing/movie.mp4", "No such file or directory"}, // relative to the working folder, named as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        const Outcome outcome = run({QString::fromStdString(c.destination.string())});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.standardError.toStdString(), "Couldn't write " + c.destination.string() + ": " + c.reason + "\n");
        EXPECT_EQ(outcome.standardOutput, "");
        EXPECT_EQ(filesLeft(), std::vector<std::string>{"folder"});
    }
}

TEST_F(ExportCommand, aFolderThatCannotBeWrittenFailsBeforeRendering)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    makeProject(2);
    const fs::path locked = output.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path destination = locked / "movie.mp4";
    const Outcome outcome = run({QString::fromStdString(destination.string())});
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.standardError.toStdString(), "Couldn't write " + destination.string() + ": Permission denied\n");
    EXPECT_TRUE(fs::is_empty(locked));
}

// kill -9 leaves the movie being written beside the destination and the
// browsers' profiles in the temporary folder; the next start of the program,
// in any mode, removes them and nothing that is not a leftover.
TEST_F(ExportCommand, whatAKilledExportLeftGoesAtTheNextStart)
{
    makeProject(120, false); // no music: the frames go straight beside the destination
    const std::string alive = ".reelcraft-tmp-" + std::to_string(::getpid()) + "-k3v9q0zd";
    for (const fs::path& folder : {output.path(), temporary.path()}) {
        test::writeFile(folder / ".reelcraft-tmp-notapid", "not ours");
        test::writeFile(folder / alive, "its process still runs");
    }

    QProcess program;
    start(program, {"movie.mp4"});
    const qint64 pid = program.processId();
    // The partial movie is opened before the browsers start, to fail early on
    // a destination that cannot be written: wait for both.
    test::waitUntil(
        [&] {
            return (!temporariesOf(output.path(), pid).empty() && !temporariesOf(temporary.path(), pid).empty()) ||
                   program.state() == QProcess::NotRunning;
        },
        std::chrono::minutes(2));
    const std::vector<fs::path> partial = temporariesOf(output.path(), pid);
    const std::vector<fs::path> profiles = temporariesOf(temporary.path(), pid);
    ASSERT_EQ(partial.size(), 1u) << "the export ended before it rendered";
    ASSERT_FALSE(profiles.empty());
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_TRUE(fs::exists(partial.front()));

    QProcess again;
    launch(again, {"--render", QString::fromStdString(project.path().string()), "half", "0.5", "frame.png"});
    const Outcome rendered = finish(again);
    EXPECT_EQ(rendered.status, 0) << rendered.standardError.toStdString();
    EXPECT_FALSE(fs::exists(partial.front()));
    for (const fs::path& profile : profiles)
        EXPECT_FALSE(fs::exists(profile)) << profile;
    for (const fs::path& folder : {output.path(), temporary.path()}) {
        EXPECT_TRUE(fs::exists(folder / ".reelcraft-tmp-notapid")) << folder;
        EXPECT_TRUE(fs::exists(folder / alive)) << folder;
    }
}

} // namespace
} // namespace zoetra
