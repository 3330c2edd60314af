#pragma once

#include "kit/analysis/neural/Matrix.hpp"
#include "kit/analysis/neural/kernels/KernelSet.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace zoetra::neural {

/// The instruction-set variants of the engine's kernels. Every processor runs
/// `generic`; the engine starts on the fastest one the processor supports.
enum class KernelPath { generic, avx2, avx512 };

std::string_view kernelPathName(KernelPath path);
/// "generic", "avx2" or "avx512".
std::optional<KernelPath> kernelPathNamed(std::string_view name);

/// The paths this processor can run, generic first and the fastest last.
const std::vector<KernelPath>& supportedKernelPaths();
/// The fastest supported path, unless the environment variable
/// ZOETRA_NEURAL_KERNELS names another supported one (unknown or unsupported
/// names are ignored).
KernelPath preferredKernelPath();

/// The path every engine uses from now on; throws Error for a path this
/// processor can't run.
void useKernelPath(KernelPath path);
KernelPath currentKernelPath();
/// The current path's kernels.
const KernelSet& kernels();

/// A row-major Eigen matrix or block of its rows, for the kernels.
template <typename Rows>
ConstBlock constBlock(const Rows& rows)
{
    static_assert(Rows::IsRowMajor && Rows::InnerStrideAtCompileTime == 1);
    return {rows.data(), rows.rows(), rows.cols(), rows.outerStride()};
}

template <typename Rows>
MutableBlock mutableBlock(Rows&& rows)
{
    static_assert(std::decay_t<Rows>::IsRowMajor && std::decay_t<Rows>::InnerStrideAtCompileTime == 1);
    return {rows.data(), rows.rows(), rows.cols(), rows.outerStride()};
}

} // namespace zoetra::neural
