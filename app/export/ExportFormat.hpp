#pragma once

#include "kit/media/MovieWriter.hpp"
#include "kit/web/WebPage.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

/// The movie formats an export writes. The raw value is also the title the
/// export sheet shows.
enum class ExportFormat { h264, hevc, prores422, prores4444 };

inline constexpr std::array<ExportFormat, 4> allExportFormats{ExportFormat::h264, ExportFormat::hevc,
                                                              ExportFormat::prores422, ExportFormat::prores4444};

/// "H.264", "HEVC", "ProRes 422", "ProRes 4444".
std::string_view rawValue(ExportFormat format);
/// The format with exactly that raw value.
std::optional<ExportFormat> exportFormatFromRawValue(std::string_view raw);
/// "mp4" for H.264 and HEVC (MPEG-4 movie), "mov" for ProRes (QuickTime movie).
const char* fileExtension(ExportFormat format);
MovieWriter::Codec movieCodec(ExportFormat format);
/// How frames come from the browser: PNG where the movie keeps alpha (ProRes
/// 4444), JPEG for the opaque formats (faster to make and to decode; at its
/// quality no visible loss, and a partly transparent pixel lies over black as
/// the movie writer would composite it).
WebPage::ImageFormat captureFormat(ExportFormat format);
/// Average bits per second: 0.18 (H.264) or 0.11 (HEVC) × fps × width × height,
/// truncated; none for ProRes.
std::optional<long long> averageBitRate(ExportFormat format, double fps, int width, int height);

/// What an export writes.
struct ExportSettings {
    ExportFormat format = ExportFormat::h264;
    double scale = 1.0;
    friend bool operator==(const ExportSettings&, const ExportSettings&) = default;
};

} // namespace zoetra
