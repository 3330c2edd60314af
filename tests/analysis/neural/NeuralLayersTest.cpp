// Each layer of the inference engine against values worked out by hand.
#include "kit/analysis/neural/Activations.hpp"
#include "kit/analysis/neural/Attention.hpp"
#include "kit/analysis/neural/BatchNorm.hpp"
#include "kit/analysis/neural/FeedForward.hpp"
#include "kit/analysis/neural/FrequencyConv.hpp"
#include "kit/analysis/neural/Linear.hpp"
#include "kit/analysis/neural/RmsNorm.hpp"
#include "kit/analysis/neural/RotaryEmbedding.hpp"
#include "testing/KernelPaths.hpp"
#include "testing/TensorMap.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace zoetra::neural::neuralLayersTest {
namespace {

constexpr float tolerance = 1e-5f;

// Every layer runs the same cases on each kernel path.
class NeuralLayers : public test::OnEveryKernelPath {};

Matrix rows(std::initializer_list<std::initializer_list<float>> values)
{
    Matrix matrix(Eigen::Index(values.size()), Eigen::Index(values.begin()->size()));
    Eigen::Index r = 0;
    for (const auto& row : values) {
        Eigen::Index c = 0;
        for (const float value : row)
            matrix(r, c++) = value;
        ++r;
    }
    return matrix;
}

void expectNear(const Matrix& actual, const Matrix& expected)
{
    ASSERT_EQ(actual.rows(), expected.rows());
    ASSERT_EQ(actual.cols(), expected.cols());
    for (Eigen::Index r = 0; r < actual.rows(); ++r) {
        for (Eigen::Index c = 0; c < actual.cols(); ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "at (" << r << ", " << c << ")";
    }
}

TEST_P(NeuralLayers, linearMultipliesByTheTransposedWeightAndAddsTheBias)
{
    test::TensorMap weights;
    weights.add("fc.weight", {3, 2}, {1, 2, 3, 4, 5, 6}).add("fc.bias", {3}, {0.5f, -1, 0});
    const Linear layer = Linear::load(weights, "fc", 2, 3, true);
    // [1, −1] · [[1, 3, 5], [2, 4, 6]] = [−1, −1, −1], plus the bias.
    expectNear(layer.forward(rows({{1, -1}, {0, 0}})), rows({{-0.5f, -2, -1}, {0.5f, -1, 0}}));
    EXPECT_THROW(Linear::load(weights, "fc", 3, 2, true), TensorFileError); // transposed shape
    EXPECT_THROW(Linear::load(weights, "other", 2, 3, false), TensorFileError);
}

TEST_P(NeuralLayers, rmsNormScalesRowsToUnitLengthTimesRootOfWidthAndGain)
{
    const RmsNorm norm(rows({{1, 2}}));
    // [3, 4] has length 5: [3/5, 4/5] · √2 · [1, 2]. A zero row stays zero.
    expectNear(norm.forward(rows({{3, 4}, {0, 0}, {-6, 8}})),
               rows({{0.848528137f, 2.262741700f}, {0, 0}, {-0.848528137f, 2.262741700f}}));
}

TEST_P(NeuralLayers, batchNormUsesTheRunningStatisticsPerColumn)
{
    test::TensorMap weights;
    weights.add("bn.weight", {2}, {2, 1})
        .add("bn.bias", {2}, {1, 0})
        .add("bn.running_mean", {2}, {3, 0})
        .add("bn.running_var", {2}, {4 - 1e-5f, 1 - 1e-5f});
    Matrix values = rows({{5, 7}, {3, -2}});
    BatchNorm::load(weights, "bn", 2).apply(values);
    // Column 0: (x − 3) ÷ 2 · 2 + 1; column 1 unchanged.
    expectNear(values, rows({{3, 7}, {1, -2}}));

    weights.add("bn.running_var", {2}, {-1, 1});
    EXPECT_THROW(BatchNorm::load(weights, "bn", 2), TensorFileError);
}

TEST_P(NeuralLayers, activations)
{
    Matrix gelu = rows({{0, 1, -1, 10}});
    applyGelu(gelu);
    expectNear(gelu, rows({{0, 0.841344746f, -0.158655254f, 10}}));

    Matrix sigmoid = rows({{0, std::log(3.0f), -std::log(3.0f)}});
    applySigmoid(sigmoid);
    expectNear(sigmoid, rows({{0.5f, 0.75f, 0.25f}}));
}

TEST_P(NeuralLayers, frequencyConvStridesOverFrequencyAndPadsTime)
{
    // One channel in and out; kernel 2 frequencies × 3 frames with weights
    // 1, 10, 100 (lower frequency) and 1000, 10⁴, 10⁵ (upper), so each output
    // digit shows which input met which weight.
    const FrequencyConv conv({1, 10, 100, 1000, 10000, 100000}, 1, 1, 2);
    const Matrix grid = rows({{1}, {2}, {3}, {4}, {5}, {6}}); // f0: 1 2 3, f1: 4 5 6
    // t0: 1·10 + 2·100 + 4·10⁴ + 5·10⁵; t1: 1 + 20 + 300 + 4000 + 5·10⁴ + 6·10⁵;
    // t2: 2 + 30 + 5000 + 6·10⁴ (the frame past the end is zero).
    expectNear(conv.forward(grid, 2, 3), rows({{540210}, {654321}, {65032}}));
    // An odd frequency left over at the top is dropped, as a strided convolution does.
    expectNear(conv.forward(rows({{1}, {2}, {3}, {4}, {5}, {6}, {9}, {9}, {9}}), 3, 3),
               rows({{540210}, {654321}, {65032}}));
}

TEST_P(NeuralLayers, frequencyConvMapsChannelsWithTheCentreTap)
{
    // Weight [out, in, 1, 3]: only the centre taps set, W[o][i] = 2o + i + 1.
    const FrequencyConv conv({0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0}, 2, 2, 1);
    expectNear(conv.forward(rows({{1, 10}}), 1, 1), rows({{21, 43}}));
}

TEST_P(NeuralLayers, rotaryEmbeddingRotatesFeaturePairsByPosition)
{
    // Four features: pair 0 turns 1 rad per position, pair 1 10000^(−1/2) = 0.01 rad.
    const RotaryEmbedding rotary(3, 4);
    Matrix values = rows({{1, 2, 3, 4}, {1, 0, 0, 1}, {1, 0, 1, 0}});
    rotary.apply(values);
    expectNear(values, rows({{1, 2, 3, 4},
                             {0.540302306f, 0.841470985f, -0.009999833f, 0.999950000f},
                             {std::cos(2.0f), std::sin(2.0f), std::cos(0.02f), std::sin(0.02f)}}));
}

// Two features, one head of two: a norm gain of 1/√2 makes the normed input a
// unit vector, and values pass through unchanged.
test::TensorMap attentionWeights(float queryScale, float gateBias)
{
    const float q = queryScale;
    test::TensorMap weights;
    weights.add("attn.norm.gamma", {2}, {float(M_SQRT1_2), float(M_SQRT1_2)})
        .add("attn.to_qkv.weight", {6, 2}, {q, 0, 0, q, 1, 0, 0, 1, 1, 0, 0, 1})
        .add("attn.to_gates.weight", {1, 2}, {0, 0})
        .add("attn.to_gates.bias", {1}, {gateBias})
        .add("attn.to_out.0.weight", {2, 2}, {2, 0, 0, 2});
    return weights;
}

TEST_P(NeuralLayers, attentionWithoutQueriesAveragesTheValuesOfItsOwnSequence)
{
    // Zero queries give equal weights; gate sigmoid(0) = ½ and the output ×2
    // leave the plain mean. The layout interleaves two sequences (rows 0, 2 and
    // rows 1, 3), as attention along frequency sees a grid.
    const Attention attention = Attention::load(attentionWeights(0, 0), "attn", 2, 1, 2);
    const Matrix input = rows({{1, 0}, {0, 1}, {2, 0}, {0, 3}});
    expectNear(attention.forward(input, {2, 2, 1, 2}), rows({{1, 0}, {0, 1}, {1, 0}, {0, 1}}));
    // Read as two contiguous sequences, rows 0 and 1 (and 2 and 3) mix instead.
    expectNear(attention.forward(input, {2, 2, 2, 1}), Matrix::Constant(4, 2, 0.5f));
}

TEST_P(NeuralLayers, attentionScoresRotatedQueriesAgainstRotatedKeys)
{
    // q = k = the normed input; position 1 turns its pair by 1 rad, so
    // q0 = [1, 0], q1 = k1 = [−sin 1, cos 1]. Scaled by 1/√2:
    // s00 = s11 = 0.707107 and s01 = s10 = −sin(1)/√2 = −0.595009, so each row
    // keeps p = 1 ÷ (1 + e^(s01 − s00)) = 0.786191 of its own value.
    // A gate bias of ln 3 scales by ¾, the output projection by 2.
    const Attention attention = Attention::load(attentionWeights(1, std::log(3.0f)), "attn", 2, 1, 2);
    const float p = 0.786190991f;
    expectNear(attention.forward(rows({{1, 0}, {0, 1}}), {1, 2, 0, 1}),
               rows({{1.5f * p, 1.5f * (1 - p)}, {1.5f * (1 - p), 1.5f * p}}));
}

TEST_P(NeuralLayers, feedForwardNormsExpandsGeluAndContracts)
{
    test::TensorMap weights;
    weights.add("ff.net.0.gamma", {1}, {1})
        .add("ff.net.1.weight", {2, 1}, {1, -1})
        .add("ff.net.1.bias", {2}, {0, 0})
        .add("ff.net.4.weight", {1, 2}, {1, 2})
        .add("ff.net.4.bias", {1}, {0.25f});
    // One feature norms to its sign: hidden ±[1, −1], GELU(1) = 0.841345 and
    // GELU(−1) = −0.158655, weighted 1 and 2, plus 0.25.
    expectNear(FeedForward::load(weights, "ff", 1, 2).forward(rows({{2}, {-3}})),
               rows({{0.841344746f - 2 * 0.158655254f + 0.25f}, {-0.158655254f + 2 * 0.841344746f + 0.25f}}));
}

INSTANTIATE_TEST_SUITE_P(KernelPaths, NeuralLayers, test::supportedKernelPaths(), test::kernelPathTestName);

} // namespace
} // namespace zoetra::neural::neuralLayersTest
