#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zoetra {

/// The frame formats a new video can have, in the order of the new-video
/// sheet's tiles. Every new video runs at 60 frames per second.
enum class VideoFormat { landscape, portrait, square, feed };

inline constexpr std::array<VideoFormat, 4> allVideoFormats{VideoFormat::landscape, VideoFormat::portrait,
                                                            VideoFormat::square, VideoFormat::feed};
inline constexpr double newVideoFps = 60;

namespace videoFormat {

/// "landscape", "portrait", "square", "feed".
std::string_view rawValue(VideoFormat format);
/// Whole pixels: 1920 × 1080, 1080 × 1920, 1080 × 1080, 1080 × 1350.
int width(VideoFormat format);
int height(VideoFormat format);
/// The ratio under the tile: "16:9", "9:16", "1:1", "4:5".
std::string_view caption(VideoFormat format);
/// The tile's tooltip: width, "×" and height without spaces ("1920×1080").
std::string sizeText(VideoFormat format);
/// What a screen reader adds to the ratio it names a tile by: the format's
/// word and its size ("landscape, 1920×1080").
std::string spokenDescription(VideoFormat format);

} // namespace videoFormat
} // namespace zoetra
