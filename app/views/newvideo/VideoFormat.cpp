/*
 * Turns a frame format into its pixel size and the texts shown for it. The tooltip and spoken
 * texts are built from the plain lookups, so a changed size or word reaches them by itself.
 */
#include "app/views/newvideo/VideoFormat.hpp"

#include "kit/core/text/Numbers.hpp"

namespace zoetra::videoFormat {

std::string_view rawValue(VideoFormat format)
{
    switch (format) {
    case VideoFormat::landscape: return "landscape";
    case VideoFormat::portrait: return "portrait";
    case VideoFormat::square: return "square";
    case VideoFormat::feed: return "feed";
    }
    // Reached only by a value outside the enum, which is treated as landscape here and in the
    // fallbacks below.
    return "landscape";
}

// Only landscape is tested, so a format added to the enum is 1080 wide until it gets its own case
// here.
int width(VideoFormat format) { return format == VideoFormat::landscape ? 1920 : 1080; }

int height(VideoFormat format)
{
    switch (format) {
    case VideoFormat::landscape: return 1080;
    case VideoFormat::portrait: return 1920;
    case VideoFormat::square: return 1080;
    case VideoFormat::feed: return 1350;
    }
    return 1080;
}

std::string_view caption(VideoFormat format)
{
    switch (format) {
    case VideoFormat::landscape: return "16:9";
    case VideoFormat::portrait: return "9:16";
    case VideoFormat::square: return "1:1";
    case VideoFormat::feed: return "4:5";
    }
    return "16:9";
}

std::string sizeText(VideoFormat format)
{
    return numbers::integer(width(format)) + "\u00D7" + numbers::integer(height(format));
}

std::string spokenDescription(VideoFormat format)
{
    return std::string(rawValue(format)) + ", " + sizeText(format);
}

} // namespace zoetra::videoFormat
