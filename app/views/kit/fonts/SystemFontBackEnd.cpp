#include "app/views/kit/fonts/SystemFontBackEnd.hpp"

#include "kit/core/io/RegularFile.hpp"

#include <QFontDatabase>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zoetra {

/// One FreeType library for the back end's life; none when it failed to start.
struct SystemFontBackEnd::FreeType {
    FT_Library library = nullptr;

    FreeType()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~FreeType()
    {
        if (library)
            FT_Done_FreeType(library);
    }
};

SystemFontBackEnd::SystemFontBackEnd() : freeType_(std::make_unique<FreeType>()) {}

SystemFontBackEnd::~SystemFontBackEnd() = default;

QStringList SystemFontBackEnd::installedFamilies() { return QFontDatabase::families(); }

bool SystemFontBackEnd::writesLatin(const QString& family)
{
    // Not whether the face answers for 'A': a face with a symbol character map
    // maps the Latin letters onto its pictures. Fontconfig tells the family's
    // languages from its real coverage and marks such a face as symbols.
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol);
}

std::optional<FontFace> SystemFontBackEnd::describe(const std::filesystem::path& file)
{
    // Only a regular file: FreeType would wait for ever on a pipe in the font's place.
    const auto checked = RegularFile::openIfRegular(file);
    FT_Face face = nullptr;
    if (!checked || !freeType_->library ||
        FT_New_Face(freeType_->library, checked->openedName().c_str(), 0, &face) != 0)
        return std::nullopt;
    std::optional<FontFace> described;
    if (face->family_name && *face->family_name)
        described = FontFace{QString::fromUtf8(face->family_name),
                             face->style_name ? QString::fromUtf8(face->style_name) : QStringLiteral("Regular")};
    FT_Done_Face(face);
    return described;
}

QString SystemFontBackEnd::registerFile(const std::filesystem::path& file)
{
    const auto checked = RegularFile::openIfRegular(file);
    if (!checked)
        return {};
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(checked->openedName().string()));
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

} // namespace zoetra
