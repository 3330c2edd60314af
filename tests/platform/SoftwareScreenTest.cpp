#include "app/platform/SoftwareScreen.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(SoftwareScreen, tellsRasterisersFromGraphicsProcessorsByTheRenderersName)
{
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"LLVMPIPE (LLVM 15.0.6, 128 bits)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

} // namespace
} // namespace zoetra
