/*
 * Maps each format to its title, container and file extension, with one title table serving both
 * ways: text is turned back into a format by comparing it with the title of each listed format.
 */
#include "kit/media/ExportFormat.hpp"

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
    return {};
}

std::optional<ExportFormat> exportFormatFromRawValue(std::string_view text)
{
    // A format left out of `allExportFormats` would have a title that cannot be read back.
    for (ExportFormat format : allExportFormats)
        if (rawValue(format) == text)
            return format;
    return std::nullopt;
}

MovieFileType fileType(ExportFormat format)
{
    return format == ExportFormat::h264 || format == ExportFormat::hevc ? MovieFileType::mpeg4
                                                                        : MovieFileType::quickTime;
}

std::string_view fileExtension(MovieFileType type)
{
    return type == MovieFileType::mpeg4 ? "mp4" : "mov";
}

} // namespace zoetra
