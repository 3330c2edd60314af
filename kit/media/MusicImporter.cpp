#include "kit/media/MusicImporter.hpp"

#include "kit/core/documents/AudioAnalysis.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/MusicDocuments.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/DecimalRounding.hpp"
#include "kit/core/text/TextCase.hpp"
#include "kit/media/AacConverter.hpp"
#include "kit/media/AudioLoader.hpp"
#include "kit/media/BeatThisLoader.hpp"
#include "kit/media/RunOnWorker.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zoetra::MusicImporter {
namespace {

namespace fs = std::filesystem;

constexpr int analysisRate = 22050;

struct Decoded {
    MusicAnalysis analysis;
    Waveform waveform;
};

/// The double that prints as the float's shortest text (0.001f becomes 0.001),
/// so that 32-bit peaks are written with the digits they were rounded to.
double decimalOf(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double result = 0;
    std::from_chars(text, end, result);
    return result;
}

bool isSameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error);
}

void createFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw Error("Couldn't create the folder " + folder.string() + ": " + error.message());
}

std::vector<double> roundedTimes(const std::vector<double>& times)
{
    std::vector<double> result;
    result.reserve(times.size());
    for (double time : times)
        result.push_back(roundedToDecimals(time, 3));
    return result;
}

AudioAnalysis analysisDocument(const MusicAnalysis& result, const std::string& file,
                               const std::optional<AudioAnalysis>& previous)
{
    AudioAnalysis document;
    document.track = "music";
    document.file = file;
    document.bpm = roundedToDecimals(result.bpm, 1);
    document.offset = previous ? previous->offset.value_or(0) : 0;
    document.duration = roundedToDecimals(result.duration, 3);
    document.beats = roundedTimes(result.beats);
    document.downbeats = roundedTimes(result.downbeats);
    document.phrases.emplace();
    for (const auto& phrase : result.phrases)
        document.phrases->push_back({roundedToDecimals(phrase.start, 3), roundedToDecimals(phrase.end, 3),
                                     phrase.label, roundedToDecimals(phrase.energy, 2)});
    if (previous)
        document.markers = previous->markers;
    return document;
}

/// Sets the timeline's one music track and its tempo, keeping every other
/// member and the members' order. Returns the change written.
DocumentChange registerTrack(const std::string& file, double bpm, const fs::path& root)
{
    OrderedJSON timeline = readOrderedDocument(root, "timeline.json");
    timeline.set("audio", OrderedJSON::array({OrderedJSON::object({{"id", "music"}, {"file", file}, {"sync", true}})}));
    std::optional<OrderedJSON> tempo = timeline["tempo"];
    if (!tempo || !tempo->isObject())
        tempo = OrderedJSON::object({});
    tempo->set("bpm", bpm);
    // A tempo needs its offset to load; a new one starts at the first millisecond.
    if (!tempo->find("offsetMs"))
        tempo->set("offsetMs", 0);
    timeline.set("tempo", *tempo);
    return writeProjectDocument(root, "timeline.json", timeline.formatted());
}

} // namespace

Waveform Waveform::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    Waveform waveform;
    waveform.rate = reader.required("rate").number();
    for (double peak : reader.required("peaks").doubles())
        waveform.peaks.push_back(static_cast<float>(peak));
    return waveform;
}

JSONValue Waveform::toJSON() const
{
    JSONValue::Array list;
    list.reserve(peaks.size());
    for (float peak : peaks)
        list.emplace_back(decimalOf(peak));
    return JSONValue::object({{"rate", rate}, {"peaks", JSONValue(std::move(list))}});
}

std::shared_ptr<const BeatDetector> defaultDetector()
{
    return BeatThisLoader::defaultDetector();
}

QCoro::Task<ImportedMusic> importMusic(fs::path source, fs::path root, std::shared_ptr<const BeatDetector> detector)
{
    const fs::path folder = root / "assets" / "audio";
    createFolder(folder);
    const std::string name = source.stem().string() + ".m4a";
    const fs::path destination = folder / name;
    // The project's own music chosen again is analysed where it is: replacing
    // it by itself could only lose it.
    // (Temporaries are kept out of co_await expressions: GCC 12 destroys some twice.)
    if (!isSameFile(source, destination)) {
        const std::string extension = textcase::lowercased(source.extension().string());
        std::string bytes;
        if (extension == ".m4a" || extension == ".aac") {
            auto read = [source] { return readWholeFile(source); };
            bytes = co_await runOnWorker(std::move(read));
        } else {
            auto convert = [source] { return AacConverter::toM4a(source); };
            bytes = co_await runOnWorker(std::move(convert));
        }
        writeProjectFile(root, fs::path("assets/audio") / name, bytes);
    }
    std::string file = "assets/audio/" + name;
    ImportedMusic result = co_await analyze(std::move(file), root, std::move(detector));
    co_return result;
}

QCoro::Task<ImportedMusic> analyze(std::string file, fs::path root, std::shared_ptr<const BeatDetector> detector)
{
    const fs::path url = MusicDocuments::musicFile(root, file);
    // The default detector loads its network from files: that is work for the worker too.
    auto work = [url, detector] {
        const std::shared_ptr<const BeatDetector> chosen = detector ? detector : defaultDetector();
        const std::vector<float> samples = AudioLoader::mono(url, analysisRate);
        return Decoded{chosen->analyze(samples, analysisRate), peaks(samples, analysisRate)};
    };
    const Decoded decoded = co_await runOnWorker(std::move(work));
    const AudioAnalysis document = analysisDocument(decoded.analysis, file, MusicDocuments::readAudioAnalysis(root));
    ImportedMusic result{decoded.analysis, {{MusicDocuments::writeAudioAnalysis(document, root)}, {}}};
    writeProjectFile(root, ".zoetra/waveform.json", decoded.waveform.toJSON().encoded(), ProjectFolder::Missing::create);
    result.written.written.push_back(registerTrack(file, *document.bpm, root));
    co_return result;
}

std::optional<Waveform> waveform(const fs::path& root)
{
    try {
        return Waveform::fromJSON(JSONValue::decode(readDocumentBytes(root, ".zoetra/waveform.json")));
    } catch (const Error&) {
        return std::nullopt;
    }
}

Waveform peaks(std::span<const float> samples, double sampleRate)
{
    const auto hop = static_cast<std::size_t>(sampleRate / 100);
    Waveform waveform;
    for (std::size_t start = 0; start < samples.size(); start += hop) {
        const auto bucket = samples.subspan(start, std::min(hop, samples.size() - start));
        float largest = 0;
        for (float sample : bucket)
            largest = std::max(largest, std::abs(sample));
        waveform.peaks.push_back(roundedToDecimals(largest, 3));
    }
    const float loudest = waveform.peaks.empty() ? 0 : *std::max_element(waveform.peaks.begin(), waveform.peaks.end());
    if (loudest > 0)
        for (float& peak : waveform.peaks)
            peak = roundedToDecimals(peak / loudest, 3);
    return waveform;
}

} // namespace zoetra::MusicImporter
