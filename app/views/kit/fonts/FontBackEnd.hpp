#pragma once

#include "app/views/kit/fonts/FontEntry.hpp"

#include <QStringList>

#include <filesystem>
#include <optional>

namespace zoetra {

/// What the font library asks of the platform: the installed families, what
/// a font file holds, and making a file's faces drawable in this process.
/// `SystemFontBackEnd` answers from fontconfig and FreeType; tests script it.
class FontBackEnd {
public:
    virtual ~FontBackEnd() = default;

    /// The installed family names, in the font database's order.
    virtual QStringList installedFamilies() = 0;
    /// Whether an installed family draws Latin letters (a family of symbols,
    /// such as a Dingbats font, draws its own name as pictures).
    virtual bool writesLatin(const QString& family) = 0;
    /// The family and style of the first face in the file; none when the file
    /// cannot be read as a font or names no family.
    virtual std::optional<FontFace> describe(const std::filesystem::path& file) = 0;
    /// Makes the file's faces drawable by this process (never installs them for
    /// the user) and returns the family to draw them with; empty on failure.
    virtual QString registerFile(const std::filesystem::path& file) = 0;
};

} // namespace zoetra
