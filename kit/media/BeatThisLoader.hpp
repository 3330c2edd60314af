#pragma once

#include "kit/analysis/BeatDetector.hpp"
#include "kit/analysis/BeatThisDetector.hpp"

#include <filesystem>
#include <memory>

// Loading the Beat This! detector from the resource folder: the network's
// weights (`ZoetraResources::beatThisModel()`, our tensor format, converted from
// the published checkpoint by scripts/convert-beat-this-checkpoint.py) and the
// mel filterbank (`ZoetraResources::beatThisMel()`, made by the build).
namespace zoetra::BeatThisLoader {

/// True when both files exist; nothing is read.
bool isAvailable();
bool isAvailable(const std::filesystem::path& weights, const std::filesystem::path& melFilters);

/// Reads both files and builds the network. Throws `Error` when a file is
/// missing or unreadable, the weights are not a Beat This! network over 128
/// mel bands, or the filterbank doesn't hold 513 × 128 values.
std::shared_ptr<const BeatThisDetector> load(int beatsPerBar);
std::shared_ptr<const BeatThisDetector> load(int beatsPerBar, const std::filesystem::path& weights,
                                             const std::filesystem::path& melFilters);

/// The Beat This! detector (4 beats a bar) when its files are there and load;
/// otherwise, whatever the loading error, the signal-processing detector.
std::shared_ptr<const BeatDetector> defaultDetector();
std::shared_ptr<const BeatDetector> defaultDetector(const std::filesystem::path& weights,
                                                    const std::filesystem::path& melFilters);

} // namespace zoetra::BeatThisLoader
