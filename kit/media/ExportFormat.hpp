#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zoetra {

/// The movie formats the exporter writes. The raw value is also the title the
/// export sheet shows.
enum class ExportFormat { h264, hevc, prores422, prores4444 };

/// The container a format is written in.
enum class MovieFileType { mpeg4, quickTime };

/// Every format, in the order the export sheet lists them.
inline constexpr std::array<ExportFormat, 4> allExportFormats{ExportFormat::h264, ExportFormat::hevc,
                                                              ExportFormat::prores422, ExportFormat::prores4444};

/// "H.264", "HEVC", "ProRes 422", "ProRes 4444".
std::string_view rawValue(ExportFormat format);
/// The format whose raw value is exactly `text`; none for any other text.
std::optional<ExportFormat> exportFormatFromRawValue(std::string_view text);

/// MPEG-4 movie for H.264 and HEVC, QuickTime movie for the ProRes formats.
MovieFileType fileType(ExportFormat format);
/// "mp4" for an MPEG-4 movie, else "mov".
std::string_view fileExtension(MovieFileType type);

} // namespace zoetra
