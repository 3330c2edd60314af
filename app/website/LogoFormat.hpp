#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

namespace zoetra::logoFormat {

/// The file extension a downloaded logo is saved with, read from its first
/// bytes whatever its address or content type says: "png", "jpg" or "webp" for
/// those images, "svg" for text that opens with "<" (after a byte-order mark
/// and white space; the SVG cleaner then decides); none for anything else.
std::optional<std::string_view> extension(const QByteArray& bytes);

} // namespace zoetra::logoFormat
