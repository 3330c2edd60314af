/*
 * Checks that a logo's format is told from its leading bytes alone, with no file name or content
 * type to go by. One table pairs byte strings with the file extension they should give, or with no
 * value when the bytes match none of PNG, JPEG, WebP or SVG.
 */
#include "app/website/LogoFormat.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zoetra {
namespace {

TEST(LogoFormatTest, theBytesAloneNameTheFormat)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<std::string_view> extension;
    };
    const QByteArray padding(300, '\0');
    // The WebP, WAVE and icon bytes contain zeros, so they need an explicit length: without it
    // QByteArray stops copying at the first zero, and the 16 bytes of the WebP header would shrink
    // to 5.
    const Case cases[] = {
        {"png", QByteArray("\x89PNG\r\n\x1A\n") + padding, "png"},
        {"jpeg", QByteArray("\xFF\xD8\xFF\xE0") + padding, "jpg"},
        {"webp", QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16) + padding, "webp"},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "svg"},
        {"svg after a byte-order mark and a blank line", "\xEF\xBB\xBF\n  <?xml version=\"1.0\"?><svg/>", "svg"},
        {"html, which the svg cleaner then refuses", "<!doctype html><script>go()</script>", "svg"},
        {"a png signature cut short", QByteArray("\x89PNG\r\n\x1A") + 'x' + padding, std::nullopt},
        {"a riff file of another kind", QByteArray("RIFF\x10\x00\x00\x00WAVEfmt ", 16) + padding, std::nullopt},
        {"gif", QByteArray("GIF89a") + padding, std::nullopt},
        {"icon", QByteArray("\x00\x00\x01\x00", 4) + padding, std::nullopt},
        {"script text", "window.location = 'https://x.example/'", std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logoFormat::extension(c.bytes), c.extension);
    }
}

} // namespace
} // namespace zoetra
