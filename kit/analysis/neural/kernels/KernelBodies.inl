// The engine's hot loops, compiled once per instruction set. The file that
// includes this one names the variant's namespace (ZOETRA_KERNEL_NAMESPACE) and
// renames Eigen for it (#define Eigen Eigen_<namespace>) first; CMake gives
// that file the variant's compiler flags.
//
// Why Eigen is renamed: Eigen is header-only templates, and the linker keeps a
// single copy of each template instance by its name. If two variants both
// emitted Eigen::internal::gebp_kernel<…>, the linker could keep the AVX-512
// copy for every caller (a crash on older processors) or the generic copy for
// the AVX-512 path. Renamed, every symbol a variant emits carries its own
// namespace. Besides Eigen, this code uses nothing inline from outside (only C
// functions such as memcpy and expf), and the NeuralKernelSymbols test checks
// that each variant's object defines no symbol outside its own names.
#include "kit/analysis/neural/kernels/KernelSet.hpp"

#include <Eigen/Core>
#include <unsupported/Eigen/SpecialFunctions>

namespace zoetra::neural::ZOETRA_KERNEL_NAMESPACE {
namespace {

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using ConstMap = Eigen::Map<const RowMatrix, Eigen::Unaligned, Eigen::OuterStride<>>;
using MutableMap = Eigen::Map<RowMatrix, Eigen::Unaligned, Eigen::OuterStride<>>;

ConstMap map(ConstBlock block)
{
    return ConstMap(block.data, block.rows, block.columns, Eigen::OuterStride<>(block.stride));
}

MutableMap map(MutableBlock block)
{
    return MutableMap(block.data, block.rows, block.columns, Eigen::OuterStride<>(block.stride));
}

void multiplyTransposed(ConstBlock a, ConstBlock b, const float* bias, MutableBlock out, bool accumulate)
{
    MutableMap result = map(out);
    if (accumulate)
        result.noalias() += map(a) * map(b).transpose();
    else
        result.noalias() = map(a) * map(b).transpose();
    if (bias)
        result.rowwise() += Eigen::Map<const Eigen::RowVectorXf>(bias, out.columns);
}

void attend(ConstBlock queries, ConstBlock keys, ConstBlock values, MutableBlock out, float* scratch)
{
    const ConstMap allQueries = map(queries);
    const ConstMap keyRows = map(keys);
    const ConstMap valueRows = map(values);
    MutableMap result = map(out);
    float rowSums[attentionQueryBlock];
    for (std::ptrdiff_t first = 0; first < queries.rows; first += attentionQueryBlock) {
        const std::ptrdiff_t rows =
            queries.rows - first < attentionQueryBlock ? queries.rows - first : attentionQueryBlock;
        MutableMap scores(scratch, rows, keys.rows, Eigen::OuterStride<>(keys.rows));
        scores.noalias() = allQueries.middleRows(first, rows) * keyRows.transpose();
        for (std::ptrdiff_t r = 0; r < rows; ++r) {
            auto row = scores.row(r).array();
            row = (row - row.maxCoeff()).exp();
            rowSums[r] = row.sum();
        }
        // The softmax's division is applied to the much smaller result.
        auto block = result.middleRows(first, rows);
        block.noalias() = scores * valueRows;
        block = Eigen::Map<const Eigen::VectorXf>(rowSums, rows).cwiseInverse().asDiagonal() * block;
    }
}

void gelu(float* values, std::ptrdiff_t count)
{
    Eigen::Map<Eigen::ArrayXf> x(values, count);
    x = 0.5f * x * (1.0f + (x * float(M_SQRT1_2)).erf());
}

} // namespace

KernelSet kernelSet() { return {multiplyTransposed, attend, gelu}; }

} // namespace zoetra::neural::ZOETRA_KERNEL_NAMESPACE
