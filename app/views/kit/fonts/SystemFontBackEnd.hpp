#pragma once

#include "app/views/kit/fonts/FontBackEnd.hpp"

#include <memory>

namespace zoetra {

/// The desktop's fonts: installed families from Qt's font database
/// (fontconfig beneath), files described with FreeType without being
/// registered, and registered for this process with Qt.
///
/// On Debian's Qt 6.4, registration goes through fontconfig and FreeType, so
/// WOFF files (and WOFF2, FreeType being built with Brotli) register and
/// draw like TrueType and OpenType files.
class SystemFontBackEnd : public FontBackEnd {
public:
    SystemFontBackEnd();
    ~SystemFontBackEnd() override;

    QStringList installedFamilies() override;
    bool writesLatin(const QString& family) override;
    std::optional<FontFace> describe(const std::filesystem::path& file) override;
    QString registerFile(const std::filesystem::path& file) override;

private:
    struct FreeType;
    std::unique_ptr<FreeType> freeType_;
};

} // namespace zoetra
