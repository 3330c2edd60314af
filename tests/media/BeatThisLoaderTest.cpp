#include "kit/analysis/DSPBeatDetector.hpp"
#include "kit/analysis/MelFilterbank.hpp"
#include "kit/core/Error.hpp"
#include "kit/media/BeatThisLoader.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

std::string readBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string tinyWeights()
{
    return readBytes(fs::path(ZOETRA_TEST_SOURCE_DIR) / "analysis" / "neural" / "fixtures" / "beat-this-tiny.tensors");
}

std::string filterbankBytes()
{
    const std::vector<float> filters = slaneyMelFilterbank(22050, 1024, 128, 30, 11000);
    return std::string(reinterpret_cast<const char*>(filters.data()), filters.size() * sizeof(float));
}

class BeatThisLoaderTest : public ::testing::Test {
protected:
    bool isBeatThis(const std::shared_ptr<const BeatDetector>& detector)
    {
        return dynamic_cast<const BeatThisDetector*>(detector.get()) != nullptr;
    }
    bool isSignalProcessing(const std::shared_ptr<const BeatDetector>& detector)
    {
        return dynamic_cast<const DSPBeatDetector*>(detector.get()) != nullptr;
    }

    test::TemporaryFolder folder;
    const fs::path weights = folder.path() / "BeatThis.tensors";
    const fs::path filters = folder.path() / "beatthis-mel-513x128.f32";
};

TEST_F(BeatThisLoaderTest, withoutEitherFileTheSignalProcessingDetectorServes)
{
    EXPECT_FALSE(BeatThisLoader::isAvailable(weights, filters));
    EXPECT_TRUE(isSignalProcessing(BeatThisLoader::defaultDetector(weights, filters)));
    writeBytes(filters, filterbankBytes());
    EXPECT_FALSE(BeatThisLoader::isAvailable(weights, filters));
    EXPECT_TRUE(isSignalProcessing(BeatThisLoader::defaultDetector(weights, filters)));
}

TEST_F(BeatThisLoaderTest, goodFilesMakeTheBeatThisDetectorTheDefault)
{
    writeBytes(weights, tinyWeights());
    writeBytes(filters, filterbankBytes());
    EXPECT_TRUE(BeatThisLoader::isAvailable(weights, filters));
    EXPECT_TRUE(isBeatThis(BeatThisLoader::defaultDetector(weights, filters)));

    // The loaded network scores every frame of real log-mel input.
    const auto detector = BeatThisLoader::load(3, weights, filters);
    std::vector<float> samples(4 * 22050);
    for (std::size_t n = 0; n < samples.size(); n += 11025)
        samples[n] = 1.0f;
    const std::vector<float> spectrogram = detector->logMel(samples);
    const BeatThisScores scores = detector->predict(spectrogram, 201);
    ASSERT_EQ(scores.beat.size(), 201u);
    for (std::size_t frame = 0; frame < 201; ++frame) {
        ASSERT_TRUE(std::isfinite(scores.beat[frame]) && scores.beat[frame] > -1000) << frame;
        ASSERT_TRUE(std::isfinite(scores.downbeat[frame]) && scores.downbeat[frame] > -1000) << frame;
    }
}

struct BadFiles {
    const char* what;
    std::string weights;
    std::string filters;
};

TEST_F(BeatThisLoaderTest, aBadWeightFileOrFilterbankFailsLoadingAndTheDefaultFallsBack)
{
    const std::string good = tinyWeights();
    const BadFiles bad[] = {
        {"empty weights", "", filterbankBytes()},
        {"cut weights", good.substr(0, good.size() / 2), filterbankBytes()},
        {"not a tensor file", std::string(4096, '\x7f'), filterbankBytes()},
        {"weights of another network", good.substr(0, 8) + std::string("\x01\0\0\0\0\0\0\0", 8), filterbankBytes()},
        {"short filterbank", good, filterbankBytes().substr(0, 262652)},
        {"long filterbank", good, filterbankBytes() + "abcd"},
        {"empty filterbank", good, ""},
    };
    for (const BadFiles& files : bad) {
        SCOPED_TRACE(files.what);
        writeBytes(weights, files.weights);
        writeBytes(filters, files.filters);
        EXPECT_THROW(BeatThisLoader::load(4, weights, filters), Error);
        EXPECT_TRUE(isSignalProcessing(BeatThisLoader::defaultDetector(weights, filters)));
    }
}

TEST_F(BeatThisLoaderTest, aFolderInPlaceOfTheWeightsCountsAsPresentButFallsBack)
{
    fs::create_directory(weights);
    writeBytes(filters, filterbankBytes());
    EXPECT_TRUE(BeatThisLoader::isAvailable(weights, filters));
    EXPECT_THROW(BeatThisLoader::load(4, weights, filters), Error);
    EXPECT_TRUE(isSignalProcessing(BeatThisLoader::defaultDetector(weights, filters)));
}

TEST(BeatThisResources, theBuildStagesTheFilterbankBesideTheWeightsLocation)
{
    EXPECT_EQ(ZoetraResources::beatThisMel().parent_path(), ZoetraResources::beatThisModel().parent_path());
    EXPECT_EQ(readBytes(ZoetraResources::beatThisMel()), filterbankBytes());
}

} // namespace
} // namespace zoetra
