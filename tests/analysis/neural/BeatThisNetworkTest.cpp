#include "kit/analysis/neural/BeatThisNetwork.hpp"
#include "testing/KernelPaths.hpp"
#include "testing/TensorBytes.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zoetra::neural {
namespace {

std::string fixtureBytes(const std::string& name)
{
    std::ifstream file(std::string(ZOETRA_TEST_SOURCE_DIR) + "/analysis/neural/fixtures/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class BeatThisNetworkOnEveryPath : public test::OnEveryKernelPath {};

// A tiny network (4 stem channels, heads of 4, width 16, 2 layers) with random
// weights, whose outputs for a random 24-frame input were computed once with
// PyTorch by scripts/make-beat-this-fixtures.py.
TEST_P(BeatThisNetworkOnEveryPath, tinyRandomNetworkMatchesTheReferenceOutputs)
{
    const TensorFile file = TensorFile::parse(fixtureBytes("beat-this-tiny.tensors"));
    const BeatThisNetwork network = BeatThisNetwork::fromFile(file);
    EXPECT_EQ(network.config().spectrogramBands, 128);
    EXPECT_EQ(network.config().stemChannels, 4);
    EXPECT_EQ(network.config().headSize, 4);
    EXPECT_EQ(network.config().transformerWidth, 16);
    EXPECT_EQ(network.config().layers, 2);
    EXPECT_EQ(network.config().feedForwardFactor, 2);

    const BeatThisScores scores = network.predict(file.take("fixture.input", {24, 128}));
    const std::vector<float> beat = file.take("fixture.beat", {24});
    const std::vector<float> downbeat = file.take("fixture.downbeat", {24});
    ASSERT_EQ(scores.beat.size(), 24u);
    ASSERT_EQ(scores.downbeat.size(), 24u);
    for (std::size_t frame = 0; frame < 24; ++frame) {
        EXPECT_NEAR(scores.beat[frame], beat[frame], 1e-4) << "frame " << frame;
        EXPECT_NEAR(scores.downbeat[frame], downbeat[frame], 1e-4) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(KernelPaths, BeatThisNetworkOnEveryPath, test::supportedKernelPaths(),
                         test::kernelPathTestName);

TEST(BeatThisNetwork, aWeightFileMissingALayerOrWithWrongSizesIsRefused)
{
    EXPECT_THROW(BeatThisNetwork::fromFile(TensorFile::parse(test::tensorFileBytes({}))), TensorFileError);
    // The sizes read from the stem don't fit the attention heads.
    const TensorFile odd = TensorFile::parse(test::tensorFileBytes({
        {"frontend.0.bn1d.weight", {128}, std::vector<float>(128, 1)},
        {"frontend.0.conv2d.weight", {6, 1, 4, 3}, std::vector<float>(72, 1)},
        {"frontend.1.0.partial.attnF.to_gates.weight", {4, 6}, std::vector<float>(24, 1)},
        {"transformer_blocks.norm.gamma", {16}, std::vector<float>(16, 1)},
    }));
    EXPECT_THROW(BeatThisNetwork::fromFile(odd), TensorFileError);
}

} // namespace
} // namespace zoetra::neural
