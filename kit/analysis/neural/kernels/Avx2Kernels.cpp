// The kernels for processors with AVX2 and FMA (built with -mavx2 -mfma).
#if defined(__x86_64__)
#define ZOETRA_KERNEL_NAMESPACE kernels_avx2
#define Eigen Eigen_kernels_avx2
#include "kit/analysis/neural/kernels/KernelBodies.inl"
#endif
