#pragma once

#include <cstddef>
#include <cstdint>

namespace zoetra {

/// A JPEG's samples as the file holds them, 4:2:0: Y′, Cb and Cr in full
/// range on the BT.601 matrix (JFIF), chroma at half the width and height
/// (both even), every row `stride` bytes after the one above it.
struct JpegSamples {
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    const std::uint8_t* luma = nullptr;
    const std::uint8_t* blueDifference = nullptr;
    const std::uint8_t* redDifference = nullptr;
};

} // namespace zoetra
