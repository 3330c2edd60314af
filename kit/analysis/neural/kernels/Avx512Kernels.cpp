// The kernels for processors with AVX-512 F, BW, DQ and VL (built with those
// flags and FMA).
#if defined(__x86_64__)
#define ZOETRA_KERNEL_NAMESPACE kernels_avx512
#define Eigen Eigen_kernels_avx512
#include "kit/analysis/neural/kernels/KernelBodies.inl"
#endif
