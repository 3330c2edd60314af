/*
 * Sizes, time scale and frame count are rounded and checked as doubles before they are cast to
 * integers, since an out-of-range cast is undefined behaviour, and the bit rate of the MPEG-4
 * formats then follows from the checked size.
 */
#include "kit/media/MovieParameters.hpp"

#include "kit/media/MovieError.hpp"

#include <cmath>
#include <limits>

namespace zoetra {
namespace {

// Encoders and containers store sizes well below this; larger means a mistake.
constexpr double maxSide = 16384;
constexpr double maxFrames = 1e9;

double bitsPerPixel(ExportFormat format)
{
    return format == ExportFormat::h264 ? 0.18 : 0.11;
}

double roundedPositive(double value, double limit)
{
    // Rounding comes before the check, so 0.5 passes as 1 while 0.4 becomes 0 and throws.
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded < 1 || rounded > limit)
        throw MovieError::unrepresentable();
    return rounded;
}

} // namespace

MovieParameters MovieParameters::make(const ExportSettings& settings, double timelineWidth, double timelineHeight,
                                      double fps, double duration)
{
    const double scale = std::isfinite(settings.scale) && settings.scale > 0 ? settings.scale : 1.0;
    if (!std::isfinite(fps) || fps <= 0 || !std::isfinite(duration))
        throw MovieError::unrepresentable();
    MovieParameters parameters;
    parameters.width = static_cast<int>(roundedPositive(scale * timelineWidth, maxSide));
    parameters.height = static_cast<int>(roundedPositive(scale * timelineHeight, maxSide));
    parameters.fps = fps;
    parameters.timescale =
        static_cast<int>(roundedPositive(fps * 1000, static_cast<double>(std::numeric_limits<int>::max())));
    const double frames = std::round(fps * std::max(duration, 0.0));
    // Also catches a product that overflowed to infinity, before the cast below.
    if (frames > maxFrames)
        throw MovieError::unrepresentable();
    parameters.frameCount = std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
    parameters.duration = std::max(duration, 0.0);
    if (fileType(settings.format) == MovieFileType::mpeg4) {
        const double pixels = static_cast<double>(static_cast<std::int64_t>(parameters.width) * parameters.height);
        // H.264 at 1920 × 1080 and 30 fps: 0.18 × 62,208,000 pixels a second, about 11.2 Mbit/s.
        parameters.averageBitRate = static_cast<std::int64_t>(bitsPerPixel(settings.format) * (fps * pixels));
    }
    return parameters;
}

} // namespace zoetra
