/*
 * Chooses which instruction-set variant of the numeric kernels runs and hands out its function
 * set. The choice is one process-wide atomic value, set on first use from the environment or the
 * processor and replaceable later. Layers fetch the set through `kernels()` whenever they compute,
 * so a switch reaches their next fetch.
 */
#include "kit/analysis/neural/Kernels.hpp"

#include "kit/core/Error.hpp"

#include <array>
#include <atomic>
#include <cstdlib>

namespace zoetra::neural {
namespace {

// Names are indexed by the enumerator's value in both directions, so the order must match
// `KernelPath`.
constexpr std::array<std::string_view, 3> pathNames = {"generic", "avx2", "avx512"};

bool processorRuns(KernelPath path)
{
#if defined(__x86_64__)
    // GCC's checks include the operating system's support for the wider registers.
    switch (path) {
    case KernelPath::generic:
        return true;
    case KernelPath::avx2:
        // FMA is a separate processor feature from AVX2, so it is tested separately.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case KernelPath::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("fma");
    }
    return false;
#else
    return path == KernelPath::generic;
#endif
}

const KernelSet& kernelsFor(KernelPath path)
{
#if defined(__x86_64__)
    // The order must match `KernelPath`. All three `kernelSet` functions are called on whatever
    // x86-64 processor is running, so they must not need the wider instructions themselves.
    static const std::array<KernelSet, 3> sets = {kernels_generic::kernelSet(), kernels_avx2::kernelSet(),
                                                  kernels_avx512::kernelSet()};
#else
    // One entry is enough, because `processorRuns` accepts only `generic` here, which is index 0.
    static const std::array<KernelSet, 1> sets = {kernels_generic::kernelSet()};
#endif
    return sets[std::size_t(path)];
}

std::atomic<KernelPath>& currentPath()
{
    // The preference is read once, on first use; changing the environment variable afterwards has
    // no effect on it.
    static std::atomic<KernelPath> path{preferredKernelPath()};
    return path;
}

} // namespace

std::string_view kernelPathName(KernelPath path) { return pathNames[std::size_t(path)]; }

std::optional<KernelPath> kernelPathNamed(std::string_view name)
{
    for (std::size_t index = 0; index < pathNames.size(); ++index) {
        if (pathNames[index] == name)
            return KernelPath(index);
    }
    return std::nullopt;
}

const std::vector<KernelPath>& supportedKernelPaths()
{
    static const std::vector<KernelPath> paths = [] {
        std::vector<KernelPath> supported;
        for (const KernelPath path : {KernelPath::generic, KernelPath::avx2, KernelPath::avx512}) {
            if (processorRuns(path))
                supported.push_back(path);
        }
        return supported;
    }();
    return paths;
}

KernelPath preferredKernelPath()
{
    if (const char* name = std::getenv("ZOETRA_NEURAL_KERNELS")) {
        const std::optional<KernelPath> chosen = kernelPathNamed(name);
        if (chosen && processorRuns(*chosen))
            return *chosen;
    }
    return supportedKernelPaths().back();
}

void useKernelPath(KernelPath path)
{
    // Checking before storing leaves the current path unchanged when this throws.
    if (!processorRuns(path))
        throw Error("This processor can't run the " + std::string(kernelPathName(path)) + " kernels");
    currentPath() = path;
}

KernelPath currentKernelPath() { return currentPath(); }

const KernelSet& kernels() { return kernelsFor(currentPath()); }

} // namespace zoetra::neural
