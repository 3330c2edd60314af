#include "app/export/ExportFormat.hpp"

#include <cmath>

namespace zoetra {

std::string_view rawValue(ExportFormat format)
{
    switch (format) {
    case ExportFormat::h264:
        return "H.264";
    case ExportFormat::hevc:
        return "HEVC";
    case ExportFormat::prores422:
        return "ProRes 422";
    case ExportFormat::prores4444:
        return "ProRes 4444";
    }
    return "H.264";
}

std::optional<ExportFormat> exportFormatFromRawValue(std::string_view raw)
{
    for (ExportFormat format : allExportFormats)
        if (rawValue(format) == raw)
            return format;
    return std::nullopt;
}

const char* fileExtension(ExportFormat format)
{
    return format == ExportFormat::h264 || format == ExportFormat::hevc ? "mp4" : "mov";
}

MovieWriter::Codec movieCodec(ExportFormat format)
{
    switch (format) {
    case ExportFormat::h264:
        return MovieWriter::Codec::h264;
    case ExportFormat::hevc:
        return MovieWriter::Codec::hevc;
    case ExportFormat::prores422:
        return MovieWriter::Codec::prores422;
    case ExportFormat::prores4444:
        return MovieWriter::Codec::prores4444;
    }
    return MovieWriter::Codec::h264;
}

WebPage::ImageFormat captureFormat(ExportFormat format)
{
    return format == ExportFormat::prores4444 ? WebPage::ImageFormat::png : WebPage::ImageFormat::jpeg;
}

std::optional<long long> averageBitRate(ExportFormat format, double fps, int width, int height)
{
    if (format != ExportFormat::h264 && format != ExportFormat::hevc)
        return std::nullopt;
    const double factor = format == ExportFormat::h264 ? 0.18 : 0.11;
    const long long pixels = static_cast<long long>(width) * static_cast<long long>(height);
    return static_cast<long long>(std::trunc(factor * (fps * static_cast<double>(pixels))));
}

} // namespace zoetra
