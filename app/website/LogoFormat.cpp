/*
 * Tells an image format from leading bytes, trying the binary signatures before the looser test
 * for markup.
 */
#include "app/website/LogoFormat.hpp"

namespace zoetra::logoFormat {
namespace {

bool isWebp(const QByteArray& bytes)
{
    // Bytes 4 to 7 hold the RIFF size and are skipped; the length test keeps sliced() in range.
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == "WEBP";
}

bool opensWithMarkup(const QByteArray& bytes)
{
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text.trimmed().startsWith('<');
}

} // namespace

std::optional<std::string_view> extension(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpg";
    if (isWebp(bytes))
        return "webp";
    if (opensWithMarkup(bytes))
        return "svg";
    return std::nullopt;
}

} // namespace zoetra::logoFormat
