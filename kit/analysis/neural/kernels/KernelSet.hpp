#pragma once

// Deliberately free of Eigen: each kernel variant is compiled with its own
// instruction set and its own renamed copy of Eigen, so everything that crosses
// between a variant and the rest of the engine is plain pointers and sizes.
#include <cstddef>

namespace zoetra::neural {

/// A row-major block of floats: `rows` × `columns`, consecutive rows `stride`
/// floats apart.
struct ConstBlock {
    const float* data = nullptr;
    std::ptrdiff_t rows = 0;
    std::ptrdiff_t columns = 0;
    std::ptrdiff_t stride = 0;
};
struct MutableBlock {
    float* data = nullptr;
    std::ptrdiff_t rows = 0;
    std::ptrdiff_t columns = 0;
    std::ptrdiff_t stride = 0;
};

/// Query rows one attention call scores at once: their scores stay in cache
/// between the product, the exponential and the weighted sum.
constexpr std::ptrdiff_t attentionQueryBlock = 64;

/// The engine's hot loops, one table per instruction-set variant.
struct KernelSet {
    /// out = a · bᵀ, plus `bias` (one value per column of out) when not null,
    /// plus out's own values when `accumulate`.
    void (*multiplyTransposed)(ConstBlock a, ConstBlock b, const float* bias, MutableBlock out, bool accumulate);
    /// One attention head: out = softmax(queries · keysᵀ) · values, the softmax
    /// taken along each row. `scratch` holds attentionQueryBlock × keys.rows floats.
    void (*attend)(ConstBlock queries, ConstBlock keys, ConstBlock values, MutableBlock out, float* scratch);
    /// The exact GELU, x · (1 + erf(x ÷ √2)) ÷ 2, on `count` contiguous values in place.
    void (*gelu)(float* values, std::ptrdiff_t count);
};

// Each variant's table, defined by KernelBodies.inl compiled for that variant.
namespace kernels_generic {
KernelSet kernelSet();
}
namespace kernels_avx2 {
KernelSet kernelSet();
}
namespace kernels_avx512 {
KernelSet kernelSet();
}

} // namespace zoetra::neural
