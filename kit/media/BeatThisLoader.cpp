/*
 * Builds the beat detector from two resource files: the weights are parsed into a network that
 * runs on worker threads, the filterbank is read as raw floats, and both go to the detector. The
 * overloads without paths fill in the resource locations and pass on to those with them. The
 * default detector looks for the files first, then tries to load them, and falls back on signal
 * processing when either step fails.
 */
#include "kit/media/BeatThisLoader.hpp"

#include "kit/analysis/DSPBeatDetector.hpp"
#include "kit/analysis/neural/BeatThisNetwork.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/media/ThreadWorkers.hpp"
#include "kit/resources/ZoetraResources.hpp"

#include <cstring>
#include <system_error>

namespace zoetra::BeatThisLoader {
namespace fs = std::filesystem;

namespace {

std::vector<float> readFloats(const fs::path& path)
{
    const std::string bytes = readWholeFile(path);
    // Whole floats only: 10 bytes give 2 values and the last 2 bytes are dropped.
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

} // namespace

bool isAvailable() { return isAvailable(ZoetraResources::beatThisModel(), ZoetraResources::beatThisMel()); }

bool isAvailable(const fs::path& weights, const fs::path& melFilters)
{
    std::error_code error;
    // The error code form keeps `exists` from throwing, so a path that cannot be examined counts
    // as missing.
    return fs::exists(weights, error) && fs::exists(melFilters, error);
}

std::shared_ptr<const BeatThisDetector> load(int beatsPerBar)
{
    return load(beatsPerBar, ZoetraResources::beatThisModel(), ZoetraResources::beatThisMel());
}

std::shared_ptr<const BeatThisDetector> load(int beatsPerBar, const fs::path& weights, const fs::path& melFilters)
{
    std::vector<float> filters = readFloats(melFilters);
    auto network = std::make_shared<const neural::BeatThisNetwork>(
        neural::BeatThisNetwork::fromFile(neural::TensorFile::parse(readWholeFile(weights)),
                                          std::make_shared<ThreadWorkers>(ThreadWorkers::machineThreads())));
    // The band count is known only once the network is built; on a mismatch the throw comes before
    // a detector exists.
    if (network->config().spectrogramBands != BeatThisModel::bands)
        throw neural::TensorFileError("the network reads " + numbers::integer(network->config().spectrogramBands) +
                                      " mel bands instead of 128");
    return std::make_shared<const BeatThisDetector>(beatsPerBar, std::move(network), std::move(filters));
}

std::shared_ptr<const BeatDetector> defaultDetector()
{
    return defaultDetector(ZoetraResources::beatThisModel(), ZoetraResources::beatThisMel());
}

std::shared_ptr<const BeatDetector> defaultDetector(const fs::path& weights, const fs::path& melFilters)
{
    if (isAvailable(weights, melFilters)) {
        try {
            return load(4, weights, melFilters);
        } catch (const std::exception&) {
            // A damaged or foreign file: the signal-processing detector serves.
        }
    }
    return std::make_shared<const DSPBeatDetector>(4);
}

} // namespace zoetra::BeatThisLoader
