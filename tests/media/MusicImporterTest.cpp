/*
 * Runs the music import end to end on sounds made by the tests and checks the files it leaves in a
 * temporary project. Sources are synthesised as WAV, re-encoded with FFmpeg where another format
 * is needed, and imported from a folder beside the project. The import puts an M4A under
 * assets/audio, then writes audio.json, a waveform cache and the music's entry and tempo in
 * timeline.json. Tests of the analysis let a real detector listen, while tests of storage pass in
 * a fixed result, so that expected documents can be compared byte for byte. The last two tests
 * call the waveform functions directly, without a project.
 */
#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/analysis/DSPBeatDetector.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/documents/Timeline.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/media/AudioLoader.hpp"
#include "kit/media/MusicImporter.hpp"
#include "testing/FfmpegCommand.hpp"
#include "testing/RunTask.hpp"
#include "testing/SyntheticMusic.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WavFile.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A detector that answers the same analysis whatever it hears.
class FixedDetector : public BeatDetector {
public:
    // Takes the analysis by value and moves it in, so the detector shares nothing with the
    // constant it was built from.
    explicit FixedDetector(MusicAnalysis result) : result_(std::move(result)) {}
    // Ignores both samples and rate, so a one-second source is enough wherever this detector is
    // used. It returns a copy, and the stored result stays the same from call to call.
    MusicAnalysis analyze(std::span<const float>, double) const override { return result_; }

private:
    MusicAnalysis result_;
};

// Values picked so that each rounding shows: the tempo goes to one decimal (119.96 becomes 120),
// times to three (1.23456 becomes 1.235, 2.0004 becomes 2, 2.9996 becomes 3) and energies to two
// (0.456 becomes 0.46, 0.995 becomes 1).
const MusicAnalysis unrounded{119.96,
                              {1.23456, 2.0004, 2.9996},
                              {1.23456},
                              {{0, 1.23456, "intro", 0.456}, {1.23456, 4.5, "drop", 0.995}},
                              4.56789};

// What audio.json must hold after importing `unrounded` from a source whose stem is Song, when no
// earlier offset or markers are kept. Members stand in alphabetical order, in the phrases too, and
// whole numbers have no decimal point. The text is compared as a whole, so a change of spacing or
// order fails as well.
const char* roundedDocument = R"({"beats":[1.235,2,3],"bpm":120,"downbeats":[1.235],"duration":4.568,)"
                              R"("file":"assets/audio/Song.m4a","offset":0,"phrases":[)"
                              R"({"end":1.235,"energy":0.46,"label":"intro","start":0},)"
                              R"({"end":4.5,"energy":1,"label":"drop","start":1.235}],"track":"music"})";

// Replaces the whole file. The folder must already exist: a stream doesn't create it, and a failed
// write would pass here without a message. Binary mode keeps line feeds as given, which the byte
// comparisons rely on.
void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Gives the names in the order the object holds them, so a comparison checks the order of members
// as well as their presence.
std::vector<std::string> memberNames(const OrderedJSON& object)
{
    std::vector<std::string> names;
    for (const auto& member : object.asObject())
        names.push_back(member.key);
    return names;
}

// The defaults stand for a file that could not be opened. A file that opens but has no audio
// stream has a container name and still no codec.
struct StreamFacts {
    AVCodecID codec = AV_CODEC_ID_NONE;
    std::string container;
};

// Asks libavformat what the file really holds, independent of its extension.
StreamFacts audioStreamOf(const fs::path& file)
{
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input frees the context itself, so this early return has nothing to
    // close.
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0)
        return {};
    avformat_find_stream_info(context, nullptr);
    // The demuxer's name can be a comma-separated list of formats, which is why the caller
    // searches it for m4a instead of comparing it whole.
    StreamFacts facts{AV_CODEC_ID_NONE, context->iformat->name};
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A negative index means there is no audio stream. The codec must be read before the context
    // is closed, because closing frees the streams.
    if (index >= 0)
        facts.codec = context->streams[index]->codecpar->codec_id;
    avformat_close_input(&context);
    return facts;
}

class MusicImporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root);
        fs::create_directories(sources);
        // A timeline with values the import has to change (90 BPM, the entry "old") among others
        // it has to keep (the offset, the beats per bar, the name). Its member order is not
        // alphabetical, so a rewrite that sorted the members would be noticed.
        writeText(root / "timeline.json", R"({
  "version": 1,
  "name": "Demo",
  "tempo": {"offsetMs": 20, "bpm": 90, "beatsPerBar": 3},
  "fps": 30,
  "audio": [{"id": "old", "file": "assets/audio/old.m4a"}],
  "scenes": []
}
)");
    }

    /// A WAV source of `seconds` of drums at 22,050 Hz.
    fs::path drums(const std::string& name, double seconds)
    {
        test::TrackRecipe recipe;
        recipe.seconds = seconds;
        recipe.loudFromBar = 4;
        const fs::path path = sources / name;
        // The samples are written as one channel at the recipe's own rate, so the length in the
        // file matches `seconds`.
        test::writeWavFile(path, test::synthesiseTrack(recipe).samples, 1, recipe.sampleRate);
        return path;
    }

    fs::path encoded(const fs::path& wav, const std::string& name, QStringList codec)
    {
        const fs::path path = sources / name;
        // The codec options stand between input and output because FFmpeg applies options to the
        // file that follows them. The output's extension selects the container unless the options
        // include -f. This is EXPECT and not ASSERT because ASSERT can't be used in a function
        // that returns a value.
        EXPECT_TRUE(test::runFfmpeg(QStringList{"-i", QString::fromStdString(wav.string())} + codec
                                    + QStringList{QString::fromStdString(path.string())}));
        return path;
    }

    // Runs the import task to its end and hands back its result; an error of the task is thrown
    // from here, which failureOf relies on. Without a detector, a null pointer is passed on and
    // real analysis takes place.
    MusicImporter::ImportedMusic import(const fs::path& source, std::shared_ptr<const BeatDetector> detector = nullptr)
    {
        return test::runTask(MusicImporter::importMusic(source, root, std::move(detector)));
    }

    // Imports with a known analysis, so the outcome depends on how the importer stores things and
    // not on what the sound contains.
    MusicImporter::ImportedMusic importFixed(const fs::path& source)
    {
        return import(source, std::make_shared<FixedDetector>(unrounded));
    }

    std::string failureOf(const fs::path& source, std::shared_ptr<const BeatDetector> detector = nullptr)
    {
        // Catches just Error, so an exception of another type still fails the test. The text
        // returned after a successful import makes the comparison in the caller fail with a
        // readable message.
        try {
            import(source, std::move(detector));
        } catch (const Error& error) {
            return error.description();
        }
        return "no failure";
    }

    // Must be declared before `root` and `sources`, which are built from its path in order of
    // declaration.
    test::TemporaryFolder folder;
    fs::path root = folder.path() / "project";
    // Lies beside the project and not in it, so sources are foreign files that the import has to
    // bring in, and "../sources" is a path that leaves the project.
    fs::path sources = folder.path() / "sources";
};

TEST_F(MusicImporterTest, importsAnMp3AsAacWithTheAnalysisWaveformAndTimeline)
{
    // Twenty seconds give the real detector enough to work on; the test for short audio shows that
    // three do not.
    const fs::path mp3 = encoded(drums("take.wav", 20), "Song.mp3", {"-b:a", "192k"});

    const MusicAnalysis result = import(mp3).analysis;

    const fs::path music = root / "assets/audio/Song.m4a";
    const StreamFacts facts = audioStreamOf(music);
    EXPECT_EQ(facts.codec, AV_CODEC_ID_AAC);
    EXPECT_NE(facts.container.find("m4a"), std::string::npos) << facts.container;
    // Decodes the result again to check its length. The 0.1 s allowed leaves room for the padding
    // that lossy encoders add.
    EXPECT_NEAR(AudioLoader::mono(music, 22050).size() / 22050.0, 20, 0.1);
    EXPECT_NEAR(result.bpm, 120, 0.5);

    const std::string text = readWholeFile(root / "audio.json");
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact, no final line feed";
    EXPECT_NE(text.find(R"("file":"assets/audio/Song.m4a")"), std::string::npos) << "slashes not escaped";
    const OrderedJSON document = OrderedJSON::parse(text);
    EXPECT_EQ(memberNames(document), (std::vector<std::string>{"beats", "bpm", "downbeats", "duration", "file",
                                                               "offset", "phrases", "track"}));
    EXPECT_EQ(document["track"]->asString(), "music");
    EXPECT_EQ(document["offset"]->asNumber(), 0);
    // The returned analysis is unrounded, so the test applies the same rounding before it
    // compares. Both sides then come from the same double arithmetic and can be compared exactly.
    EXPECT_EQ(document["bpm"]->asNumber(), std::round(result.bpm * 10) / 10);
    EXPECT_EQ(document["duration"]->asNumber(), std::round(result.duration * 1000) / 1000);
    const OrderedJSON::Array beats = document["beats"]->asArray();
    // Stops the test when the sizes differ, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(beats.size(), result.beats.size());
    for (std::size_t i = 0; i < result.beats.size(); ++i)
        EXPECT_EQ(beats[i].asNumber(), std::round(result.beats[i] * 1000) / 1000);
    const OrderedJSON::Array phrases = document["phrases"]->asArray();
    ASSERT_EQ(phrases.size(), result.phrases.size());
    for (std::size_t i = 0; i < result.phrases.size(); ++i) {
        const OrderedJSON& phrase = phrases[i];
        EXPECT_EQ(phrase["energy"]->asNumber(), std::round(result.phrases[i].energy * 100) / 100);
        EXPECT_EQ(phrase["label"]->asString(), result.phrases[i].label);
    }

    const auto waveform = MusicImporter::waveform(root);
    ASSERT_TRUE(waveform);
    EXPECT_EQ(waveform->rate, 100);
    // A bucket holds 220 whole samples, 22,050 / 100 rounded down, so 20 s make 441,000 / 220, or
    // about 2,004.5 buckets. The tolerance of 5 buckets is 1,100 samples, about 0.05 s of encoder
    // padding.
    EXPECT_NEAR(static_cast<double>(waveform->peaks.size()), 20 * 22050 / 220.0, 5);
    // Exactly 1 is right here, because the peaks are scaled by the loudest one.
    EXPECT_EQ(*std::max_element(waveform->peaks.begin(), waveform->peaks.end()), 1.0f);

    const OrderedJSON timeline = OrderedJSON::parse(readWholeFile(root / "timeline.json"));
    // Comparing the whole array also proves that the entry "old" is gone and that nothing was
    // added beside the music.
    EXPECT_EQ(*timeline["audio"], OrderedJSON::array({OrderedJSON::object(
                                      {{"id", "music"}, {"file", "assets/audio/Song.m4a"}, {"sync", true}})}));
    EXPECT_EQ((*timeline["tempo"])["bpm"]->asNumber(), document["bpm"]->asNumber());
}

TEST_F(MusicImporterTest, aClickTrackKeepsItsBeatsAndBarsThroughDecodingAndAnalysis)
{
    // A metronome at 120 BPM in 44.1 kHz stereo, its higher click on the second beat.
    const auto track = test::clickTrack(
        {.bpm = 120, .accent = test::ClickAccent::pitch, .pickupBeats = 1, .seconds = 12, .sampleRate = 44100});
    const fs::path wav = sources / "Metronome.wav";
    // The same samples go to both channels, so mixing down to mono must not move or weaken the
    // clicks.
    test::writeWavFile(wav, test::interleave({track.samples, track.samples}), 2, 44100);

    import(wav, std::make_shared<DSPBeatDetector>(4));

    const OrderedJSON document = OrderedJSON::parse(readWholeFile(root / "audio.json"));
    // Reads a list of times back from the written document, so the checks cover the rounding in
    // audio.json and not just the detector's result.
    const auto stored = [&](const char* member) {
        const OrderedJSON::Array array = document[member]->asArray();
        std::vector<double> times;
        for (const OrderedJSON& time : array)
            times.push_back(time.asNumber());
        return times;
    };
    const std::vector<double> beats = stored("beats");
    ASSERT_EQ(beats.size(), track.beats.size()) << testing::PrintToString(beats);
    // Of the 2 ms allowed, rounding to three decimals can use up 0.5 ms; the rest is for decoding
    // and detection.
    for (std::size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR(beats[i], track.beats[i], 0.002) << "beat " << i;
    const std::vector<double> downbeats = stored("downbeats");
    ASSERT_EQ(downbeats.size(), track.downbeats.size()) << testing::PrintToString(downbeats);
    for (std::size_t i = 0; i < downbeats.size(); ++i)
        EXPECT_NEAR(downbeats[i], track.downbeats[i], 0.002) << "bar " << i + 1;
}

TEST_F(MusicImporterTest, theMusicsEndMakesNoBeatAfterItsLastOnset)
{
    // Clicks on every beat to 15.5 s over a bass line that sounds to the end at 16 s.
    const auto track = test::clicksOverBassLine(16, 44100);
    const fs::path wav = sources / "Tagline.wav";
    test::writeWavFile(wav, test::interleave({track.samples, track.samples}), 2, 44100);

    const MusicAnalysis analysis = import(wav, std::make_shared<DSPBeatDetector>(4)).analysis;

    ASSERT_FALSE(analysis.beats.empty());
    // If the sudden stop of the bass at 16 s counted as an onset, the last beat would fall near 16
    // and miss this tolerance.
    EXPECT_NEAR(analysis.beats.back(), 15.5, 0.002) << testing::PrintToString(analysis.beats);
    ASSERT_FALSE(analysis.downbeats.empty());
    // Just an upper bound, as the last bar need not begin on the last click.
    EXPECT_LT(analysis.downbeats.back(), 15.5 + 0.002) << testing::PrintToString(analysis.downbeats);
}

TEST_F(MusicImporterTest, roundsWhatItStoresAndReturnsTheDetectorsResultAndTheDocumentsWritten)
{
    const fs::path source = drums("Song.wav", 1);
    const MusicImporter::ImportedMusic imported = importFixed(source);
    // The caller gets the detector's values untouched; rounding applies to the stored document
    // alone.
    EXPECT_EQ(imported.analysis, unrounded);
    EXPECT_EQ(readWholeFile(root / "audio.json"), roundedDocument);
    // The changes are expected in this order, audio.json before timeline.json, each with the exact
    // text now on disk. A caller can therefore use them without reading the files again.
    const DocumentChanges written{{DocumentChange::written("audio.json", roundedDocument),
                                   DocumentChange::written("timeline.json", readWholeFile(root / "timeline.json"))},
                                  {}};
    EXPECT_EQ(imported.written, written) << "the waveform is no document of the project";
}

TEST_F(MusicImporterTest, registeringKeepsTheTimelinesOtherMembersAndOrder)
{
    importFixed(drums("Song.wav", 1));
    // Only two values differ from the timeline of SetUp: the tempo's bpm goes from 90 to 120, and
    // the audio list now holds the music instead of "old". The tempo keeps its offsetMs of 20 and
    // its beatsPerBar. The spacing inside the braces is part of the comparison.
    const std::string expected = R"({
  "version": 1,
  "name": "Demo",
  "tempo": { "offsetMs": 20, "bpm": 120, "beatsPerBar": 3 },
  "fps": 30,
  "audio": [{ "id": "music", "file": "assets/audio/Song.m4a", "sync": true }],
  "scenes": []
}
)";
    EXPECT_EQ(readWholeFile(root / "timeline.json"), expected);
    importFixed(drums("Song.wav", 1));
    EXPECT_EQ(readWholeFile(root / "timeline.json"), expected) << "a second import changes nothing more";

    // With neither audio nor tempo present, the import appends both after the existing members,
    // and the new tempo starts with an offset of 0.
    writeText(root / "timeline.json", R"({"name": "No tempo", "scenes": ["a"]})");
    importFixed(drums("Song.wav", 1));
    const OrderedJSON timeline = OrderedJSON::parse(readWholeFile(root / "timeline.json"));
    EXPECT_EQ(memberNames(timeline), (std::vector<std::string>{"name", "scenes", "audio", "tempo"}));
    EXPECT_EQ(*timeline["tempo"], OrderedJSON::object({{"bpm", 120}, {"offsetMs", 0}}));
    // The timeline still loads with the tempo the import made.
    writeText(root / "timeline.json", R"({"version": 1, "name": "No tempo", "fps": 30, "width": 640, "height": 360,
        "scenes": [], "audio": []})");
    importFixed(drums("Song.wav", 1));
    // The members the loader needs are given above except the tempo, so this checks that a tempo
    // of just bpm and offsetMs is accepted.
    EXPECT_NO_THROW(Timeline::fromJSON(JSONValue::decode(readWholeFile(root / "timeline.json"))));
}

TEST_F(MusicImporterTest, reimportKeepsOffsetAndMarkersAndReplacesAnInvalidAnalysis)
{
    // Even with empty lists, an earlier document that has both beats and downbeats counts as
    // valid. Its offset and markers are carried over, while the unknown member "x" is dropped.
    writeText(root / "audio.json", R"({"beats":[],"downbeats":[],"offset":1.25,"markers":{"drop":12.5},"x":1})");
    importFixed(drums("Song.wav", 1));
    const JSONValue kept = JSONValue::decode(readWholeFile(root / "audio.json"));
    EXPECT_EQ(kept["offset"], JSONValue(1.25));
    EXPECT_EQ(kept["markers"], JSONValue::object({{"drop", 12.5}}));
    EXPECT_FALSE(kept["x"]);

    // Without downbeats the earlier document is invalid, so its offset and markers are lost too
    // and the result equals a first import.
    writeText(root / "audio.json", R"({"beats":[],"offset":1.25,"markers":{"drop":12.5}})");
    importFixed(drums("Song.wav", 1));
    EXPECT_EQ(readWholeFile(root / "audio.json"), roundedDocument);
}

TEST_F(MusicImporterTest, audioTooShortLeavesTheProjectAsItWas)
{
    // An earlier analysis that differs from anything this import could write, so a partial
    // overwrite would show.
    writeText(root / "audio.json", R"({"beats":[1],"downbeats":[1],"offset":2})");
    const std::string timelineBefore = readWholeFile(root / "timeline.json");

    // No detector is given, so the real analysis rejects the three seconds. It runs after the
    // conversion but before the documents are written, which is why just the new audio file
    // remains.
    EXPECT_EQ(failureOf(drums("Short.wav", 3)), "The audio is too short to find a beat");

    EXPECT_EQ(readWholeFile(root / "audio.json"), R"({"beats":[1],"downbeats":[1],"offset":2})");
    EXPECT_EQ(readWholeFile(root / "timeline.json"), timelineBefore);
    EXPECT_FALSE(fs::exists(root / ".zoetra/waveform.json"));
    EXPECT_TRUE(fs::exists(root / "assets/audio/Short.m4a")) << "the converted file stays";
}

TEST_F(MusicImporterTest, aacIsCopiedAndEverythingElseConverted)
{
    const fs::path wav = drums("take.wav", 1);
    struct Case {
        fs::path source;
        bool copied;
    };
    // The cases cover an extension in capitals, AAC without an M4A container, a source with no
    // extension and a lossless format. "Bare" needs -f because FFmpeg has no extension from which
    // to pick a container.
    const Case cases[] = {
        {encoded(wav, "Upper.M4A", {"-c:a", "aac"}), true},
        {encoded(wav, "Raw.aac", {"-c:a", "aac"}), true},
        {encoded(wav, "Bare", {"-c:a", "pcm_s16le", "-f", "wav"}), false},
        {encoded(wav, "Loss.flac", {}), false},
    };
    for (const auto& c : cases) {
        importFixed(c.source);
        // The stem is kept and the extension becomes lower-case .m4a, so Upper.M4A is stored as
        // Upper.m4a and Bare as Bare.m4a.
        const fs::path destination = root / "assets/audio" / (c.source.stem().string() + ".m4a");
        ASSERT_TRUE(fs::exists(destination)) << c.source;
        if (c.copied) {
            // Equal bytes prove that nothing was encoded a second time, which would cost quality.
            EXPECT_EQ(readWholeFile(destination), readWholeFile(c.source)) << c.source;
        } else
            EXPECT_EQ(audioStreamOf(destination).codec, AV_CODEC_ID_AAC) << c.source;
        // Each pass overwrites audio.json, so it has to be read before the next import.
        const JSONValue document = JSONValue::decode(readWholeFile(root / "audio.json"));
        EXPECT_EQ(document["file"], JSONValue("assets/audio/" + destination.filename().string()));
    }
}

TEST_F(MusicImporterTest, importingTheProjectsOwnMusicAgainKeepsIt)
{
    importFixed(encoded(drums("take.wav", 5), "Song.mp3", {}));
    const fs::path music = root / "assets/audio/Song.m4a";
    const std::string bytes = readWholeFile(music);

    // Source and destination are now one file. Clearing the destination before copying would
    // destroy the music, and a second encoding would change its bytes.
    importFixed(music);

    ASSERT_TRUE(fs::exists(music));
    EXPECT_EQ(readWholeFile(music), bytes);
    EXPECT_EQ(readWholeFile(root / "audio.json"), roundedDocument);
}

TEST_F(MusicImporterTest, filesThatAreNotAudioCannotBeConverted)
{
    writeText(sources / "notes.mp3", "not music at all");
    EXPECT_EQ(failureOf(sources / "notes.mp3"), "Couldn't read the audio: can't convert notes.mp3. It isn't a sound "
                                                "file Reelcraft can read: choose an MP3, M4A, AAC, WAV, AIFF, CAF or "
                                                "FLAC file.");
    writeText(sources / "fake.m4a", "not music either");
    // A position of 0 from rfind means the message begins with this text. The remainder is not
    // pinned down for this file.
    EXPECT_EQ(failureOf(sources / "fake.m4a").rfind("Couldn't read the audio: ", 0), 0u);
    EXPECT_FALSE(fs::exists(root / "audio.json"));
}

TEST_F(MusicImporterTest, analysisReadsOnlyFilesInsideTheProject)
{
    const fs::path inside = root / "assets/audio";
    fs::create_directories(inside);
    // Leaves the file in both folders: the copy inside is the one that may be read, and the
    // original in `sources` is a real target for the paths below.
    fs::copy_file(drums("Song.wav", 1), inside / "Song.wav");
    const auto detector = std::make_shared<FixedDetector>(unrounded);
    EXPECT_EQ(test::runTask(MusicImporter::analyze("assets/audio/Song.wav", root, detector)).analysis, unrounded);

    // The first three lead to an existing file outside the project, by climbing out, by climbing
    // out through a folder inside, and by an absolute path. They are thus refused for where they
    // point and not because nothing is there. The doubled slash is refused although it doesn't
    // leave the project.
    const std::vector<std::string> outside{"../sources/Song.wav", "assets/../../sources/Song.wav",
                                           (sources / "Song.wav").string(), "", "assets//Song.wav"};
    for (const std::string& file : outside) {
        try {
            test::runTask(MusicImporter::analyze(file, root, detector));
            // Reached when no error was thrown. It records the path and lets the loop go on to the
            // others.
            ADD_FAILURE() << file;
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), "The music file " + file + " is not inside the project");
        }
    }
}

TEST(MusicImporterPeaks, largestMagnitudePerBucketScaledToTheLoudest)
{
    // Samples 10, 300 and 499 fall into buckets 0, 1 and 2. The loudest magnitude is 0.8, from a
    // negative sample, so the peaks are 0.5 / 0.8 = 0.625, then 1, then 0.2 / 0.8 = 0.25.
    std::vector<float> samples(500, 0.0f);
    samples[10] = 0.5f;
    samples[300] = -0.8f;
    samples[499] = 0.2f;
    // 220 samples a bucket at 22,050 Hz; the last bucket holds 60.
    EXPECT_EQ(MusicImporter::peaks(samples, 22050).peaks, (std::vector<float>{0.625f, 1, 0.25f}));
    EXPECT_EQ(MusicImporter::peaks(samples, 22050).rate, 100);

    // In silence the loudest peak is 0, so scaling must not divide by it. The 450 samples make two
    // full buckets and one of 10.
    EXPECT_EQ(MusicImporter::peaks(std::vector<float>(450, 0.0f), 22050).peaks, std::vector<float>(3, 0.0f));
    EXPECT_TRUE(MusicImporter::peaks({}, 22050).peaks.empty());

    // Rounded to three decimals before and after scaling.
    const std::vector<float> quiet{0.12345f, 0.3f};
    // At a rate of 100 each sample is a bucket of its own. 0.12345 is first rounded to 0.123, and
    // 0.123 / 0.3 gives 0.41; without the first rounding the quotient would be 0.4115.
    EXPECT_EQ(MusicImporter::peaks(quiet, 100).peaks, (std::vector<float>{0.41f, 1}));
}

TEST(MusicImporterWaveform, readsWhatWasWrittenAndNothingOtherwise)
{
    test::TemporaryFolder folder;
    EXPECT_FALSE(MusicImporter::waveform(folder.path()));
    fs::create_directories(folder.path() / ".zoetra");
    // Valid JSON without peaks counts as no waveform and is not reported as an error.
    writeText(folder.path() / ".zoetra/waveform.json", R"({"rate":100})");
    EXPECT_FALSE(MusicImporter::waveform(folder.path()));

    const MusicImporter::Waveform waveform{100, {0.001f, 0.5f, 1}};
    // Fixes the text of the cache: names in alphabetical order, and 0.001 written in its short
    // form, not with the extra digits of a float.
    EXPECT_EQ(waveform.toJSON().encoded(), R"({"peaks":[0.001,0.5,1],"rate":100})");
    writeText(folder.path() / ".zoetra/waveform.json", waveform.toJSON().encoded());
    EXPECT_EQ(MusicImporter::waveform(folder.path()), waveform);
}

} // namespace
} // namespace zoetra
