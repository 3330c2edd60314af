#pragma once

#include "kit/media/JpegSamples.hpp"

#include <cstdint>

namespace zoetra {

/// Converts a JPEG's 4:2:0 samples to a movie's 4:2:0 samples in one step, as
/// going through RGB would (full range BT.601 to limited range BT.709), without
/// the RGB frame: the chroma of each 2 × 2 block maps onto the movie's chroma
/// alone, and each luma sample takes a share of the chroma around it,
/// interpolated between the block centres as a JPEG decoder's smooth
/// upsampling does. `planes` and `strides` are the movie frame's Y, Cb and Cr
/// planes, `samples.width` × `samples.height` large.
void convertJpegToVideoYuv(const JpegSamples& samples, std::uint8_t* const planes[3], const int strides[3]);

} // namespace zoetra
