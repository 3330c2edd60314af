#pragma once

#include "kit/analysis/neural/Kernels.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zoetra::neural {

/// Shows a path by its name in test listings.
inline void PrintTo(KernelPath path, std::ostream* out) { *out << kernelPathName(path); }

} // namespace zoetra::neural

namespace zoetra::test {

/// A test that runs once on each kernel path this processor supports, with
/// the engine switched to that path for its duration:
///     TEST_P(MySuite, …) { … }
///     INSTANTIATE_TEST_SUITE_P(KernelPaths, MySuite, test::supportedKernelPaths(), test::kernelPathTestName);
class OnEveryKernelPath : public ::testing::TestWithParam<neural::KernelPath> {
protected:
    void SetUp() override { neural::useKernelPath(GetParam()); }
    void TearDown() override { neural::useKernelPath(before_); }

private:
    neural::KernelPath before_ = neural::currentKernelPath();
};

inline auto supportedKernelPaths() { return ::testing::ValuesIn(neural::supportedKernelPaths()); }

inline std::string kernelPathTestName(const ::testing::TestParamInfo<neural::KernelPath>& info)
{
    return std::string(neural::kernelPathName(info.param));
}

} // namespace zoetra::test
