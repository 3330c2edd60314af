#pragma once

#include "kit/analysis/BeatDetector.hpp"
#include "kit/core/documents/DocumentChange.hpp"
#include "kit/core/documents/MusicAnalysis.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zoetra {
class JSONValue;
}

/// Brings music into a project:
///  - `assets/audio/<name>.m4a`, the music itself (copied when it is already
///    AAC, otherwise converted);
///  - `audio.json`, the analysis (tempo, beats, downbeats, phrases, offset, markers);
///  - `.zoetra/waveform.json`, the waveform peaks for the timeline;
///  - the members "audio" and "tempo"."bpm" of `timeline.json`.
/// Every file is written atomically, so a failure never leaves a truncated one.
namespace zoetra::MusicImporter {

/// Peaks per second recorded in the waveform file.
inline constexpr double waveformRate = 100;

/// The content of `.zoetra/waveform.json`.
struct Waveform {
    double rate = waveformRate;
    /// One peak per bucket of samples, 0 to 1, three decimals.
    std::vector<float> peaks;

    /// Both members required; throws `DocumentError`.
    static Waveform fromJSON(const JSONValue& value, const std::string& path = {});
    JSONValue toJSON() const;

    bool operator==(const Waveform&) const = default;
};

/// What an import or analysis did: the detector's unrounded result and the
/// project documents it wrote (`audio.json`, then `timeline.json`), as written.
struct ImportedMusic {
    MusicAnalysis analysis;
    DocumentChanges written;
};

/// The Beat This! model detector when its files are present and it loads, else
/// the signal-processing detector; both with 4 beats to the bar.
std::shared_ptr<const BeatDetector> defaultDetector();

/// Copies (".m4a", ".aac") or converts (anything else) `source` into
/// `assets/audio/<name>.m4a` of the project at `root`, then analyses it (see
/// `analyze`). Importing the project's own music file again analyses it in
/// place. Returns the detector's unrounded result and the documents written.
/// Throws `AudioAnalysisError` for audio that can't be read or is too short,
/// `Error` for file failures.
/// A failed analysis leaves the copied file and the previous documents alone.
QCoro::Task<ImportedMusic> importMusic(std::filesystem::path source, std::filesystem::path root,
                                       std::shared_ptr<const BeatDetector> detector = nullptr);

/// Analyses the project file `file` (a path relative to `root`) on a worker
/// thread with `detector` (or the default), then writes `audio.json` (keeping
/// the previous offset and markers), the waveform and the timeline registration.
/// `file` must be a relative path inside the project (no "..", not absolute).
/// Returns the detector's unrounded result and the documents written.
QCoro::Task<ImportedMusic> analyze(std::string file, std::filesystem::path root,
                                   std::shared_ptr<const BeatDetector> detector = nullptr);

/// The project's waveform, or nothing when the file is missing or does not decode.
std::optional<Waveform> waveform(const std::filesystem::path& root);

/// The waveform of mono samples: the largest magnitude of every ⌊rate ÷ 100⌋
/// samples, scaled so that the loudest is 1 (silence stays 0), three decimals.
Waveform peaks(std::span<const float> samples, double sampleRate);

} // namespace zoetra::MusicImporter
