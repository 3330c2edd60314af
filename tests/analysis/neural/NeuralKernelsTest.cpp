// Each kernel path against plain double-precision loops, on sizes that leave
// partial vector registers and partial query blocks, and on blocks of rows
// that lie inside wider matrices.
#include "kit/analysis/neural/Kernels.hpp"
#include "testing/KernelPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace zoetra::neural {
namespace {

Matrix randomMatrix(Eigen::Index rows, Eigen::Index columns, float range, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-range, range);
    Matrix matrix(rows, columns);
    for (float& cell : matrix.reshaped())
        cell = value(generator);
    return matrix;
}

void expectNear(const Matrix& actual, const Eigen::MatrixXd& expected, double tolerance)
{
    ASSERT_EQ(actual.rows(), expected.rows());
    ASSERT_EQ(actual.cols(), expected.cols());
    for (Eigen::Index r = 0; r < actual.rows(); ++r) {
        for (Eigen::Index c = 0; c < actual.cols(); ++c)
            ASSERT_NEAR(actual(r, c), expected(r, c), tolerance) << "at (" << r << ", " << c << ")";
    }
}

class NeuralKernels : public test::OnEveryKernelPath {};

TEST_P(NeuralKernels, multiplyTransposedAddsTheBiasAndAccumulatesOnRequest)
{
    // a and b are column ranges of wider matrices, so rows are further apart than their width.
    const Matrix wideA = randomMatrix(37, 50, 1, 1);
    const Matrix wideB = randomMatrix(21, 45, 1, 2);
    const Matrix bias = randomMatrix(1, 21, 1, 3);
    const auto a = wideA.middleCols(3, 43);
    const auto b = wideB.leftCols(43);
    const Eigen::MatrixXd product = a.cast<double>() * b.cast<double>().transpose();

    Matrix out = randomMatrix(37, 21, 1, 4);
    const Matrix before = out;
    const ConstBlock aBlock{a.data(), a.rows(), a.cols(), wideA.cols()};
    const ConstBlock bBlock{b.data(), b.rows(), b.cols(), wideB.cols()};
    kernels().multiplyTransposed(aBlock, bBlock, nullptr, mutableBlock(out), true);
    expectNear(out, before.cast<double>() + product, 1e-4);
    kernels().multiplyTransposed(aBlock, bBlock, bias.data(), mutableBlock(out), false);
    expectNear(out, product.rowwise() + bias.cast<double>().row(0), 1e-4);
}

TEST_P(NeuralKernels, attentionIsTheRowSoftmaxOfTheScoresTimesTheValues)
{
    // 150 queries make two full blocks and a partial one; scores up to ±100
    // overflow e^x unless each row is shifted by its maximum.
    const Eigen::Index length = 150;
    const Eigen::Index keyCount = 131;
    const Eigen::Index width = 12;
    for (const float range : {0.5f, 3.0f}) {
        SCOPED_TRACE(range);
        const Matrix queries = randomMatrix(length, width, range, 5);
        const Matrix keys = randomMatrix(keyCount, width, range, 6);
        // The values and the result are every other row of taller matrices.
        const Matrix tallValues = randomMatrix(2 * keyCount, width, 1, 7);
        Matrix tallResult = Matrix::Zero(2 * length, width);
        std::vector<float> scratch(std::size_t(attentionQueryBlock * keyCount));
        kernels().attend(constBlock(queries), constBlock(keys), {tallValues.data(), keyCount, width, 2 * width},
                         {tallResult.data(), length, width, 2 * width}, scratch.data());

        Eigen::MatrixXd expected(length, width);
        for (Eigen::Index q = 0; q < length; ++q) {
            Eigen::VectorXd scores = keys.cast<double>() * queries.row(q).cast<double>().transpose();
            scores = (scores.array() - scores.maxCoeff()).exp();
            Eigen::RowVectorXd mixed = Eigen::RowVectorXd::Zero(width);
            for (Eigen::Index k = 0; k < keyCount; ++k)
                mixed += scores[k] * tallValues.row(2 * k).cast<double>();
            expected.row(q) = mixed / scores.sum();
        }
        Matrix result(length, width);
        for (Eigen::Index q = 0; q < length; ++q)
            result.row(q) = tallResult.row(2 * q);
        expectNear(result, expected, 1e-5);
    }
}

TEST_P(NeuralKernels, geluFollowsTheErrorFunctionToTheEndOfAnOddLength)
{
    std::vector<float> values;
    for (int step = -40; step <= 40; ++step)
        values.push_back(float(step) * 0.25f); // 81 values, −10 … 10
    std::vector<float> gelu = values;
    kernels().gelu(gelu.data(), std::ptrdiff_t(gelu.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = values[i];
        EXPECT_NEAR(gelu[i], 0.5 * x * (1 + std::erf(x / std::sqrt(2.0))), 1e-6) << "GELU(" << x << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(KernelPaths, NeuralKernels, test::supportedKernelPaths(), test::kernelPathTestName);

TEST(NeuralKernels, theEnvironmentMayChooseASupportedPathAndOtherwiseTheFastestIsTaken)
{
    const char* before = std::getenv("ZOETRA_NEURAL_KERNELS");
    const std::string saved = before ? before : "";
    const KernelPath fastest = supportedKernelPaths().back();
    for (const auto& [name, expected] : std::vector<std::pair<const char*, KernelPath>>{
             {"generic", KernelPath::generic}, {"sse9", fastest}, {"", fastest}}) {
        setenv("ZOETRA_NEURAL_KERNELS", name, 1);
        EXPECT_EQ(preferredKernelPath(), expected) << name;
    }
    if (before)
        setenv("ZOETRA_NEURAL_KERNELS", saved.c_str(), 1);
    else
        unsetenv("ZOETRA_NEURAL_KERNELS");
    EXPECT_EQ(supportedKernelPaths().front(), KernelPath::generic);
}

} // namespace
} // namespace zoetra::neural
