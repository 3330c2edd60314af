// The kernels for any x86-64 or other processor, with the compiler's baseline flags.
#define ZOETRA_KERNEL_NAMESPACE kernels_generic
#define Eigen Eigen_kernels_generic
#include "kit/analysis/neural/kernels/KernelBodies.inl"
