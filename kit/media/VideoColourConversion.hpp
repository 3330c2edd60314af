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

/// The byte order of 8-bit four-channel pixels.
enum class PixelOrder { rgba, bgra };

/// 8-bit pixels with straight alpha, in `order`, `width` × `height` at
/// `stride` bytes a row.
struct FourChannelPixels {
    const std::uint8_t* bytes;
    int stride;
    int width;
    int height;
    PixelOrder order;
};

/// Converts pixels to a movie's 10-bit 4:4:4 samples with alpha (BT.709,
/// limited range; alpha full range), straight into the frame's Y, Cb, Cr and
/// alpha planes of 16-bit samples, `strides` in bytes. Each sample is
/// rounded from the exact matrix, one pass over the pixels.
void convertToVideoYuva444(const FourChannelPixels& pixels, std::uint8_t* const planes[4], const int strides[4]);

} // namespace zoetra
