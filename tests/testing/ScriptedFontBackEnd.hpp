#pragma once

#include "app/views/kit/fonts/SystemFontBackEnd.hpp"

#include <QFontDatabase>

#include <filesystem>
#include <map>
#include <vector>

namespace zoetra::test {

/// The desktop's font back end with a scripted list of installed families:
/// files are described with FreeType, and every question is counted. Files
/// are registered with Qt only when `registerWithQt` is set, and removed
/// again with the back end: a registered copy of an installed family that
/// outlives its file would spoil that family for every later test.
///
///   auto fonts = std::make_shared<test::ScriptedFontBackEnd>(QStringList{"Inter", "Inter Display"});
///   FontLibrary library(fonts);
class ScriptedFontBackEnd : public FontBackEnd {
public:
    explicit ScriptedFontBackEnd(QStringList families = {}) : families(std::move(families)) {}
    ~ScriptedFontBackEnd() override
    {
        for (const int id : qtFonts_)
            QFontDatabase::removeApplicationFont(id);
    }

    QStringList installedFamilies() override
    {
        ++familyReads;
        return families;
    }
    bool writesLatin(const QString& family) override { return !symbolFamilies.contains(family); }
    std::optional<FontFace> describe(const std::filesystem::path& file) override { return real_.describe(file); }
    QString registerFile(const std::filesystem::path& file) override
    {
        registrations.push_back(file);
        const auto renamed = registeredAs.find(file.filename().string());
        if (renamed != registeredAs.end())
            return renamed->second;
        if (!registerWithQt) {
            const auto face = real_.describe(file);
            return face ? face->family : QString();
        }
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
        if (id < 0)
            return {};
        qtFonts_.push_back(id);
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }

    QStringList families;
    /// The installed families that draw symbols in place of letters.
    QStringList symbolFamilies;
    /// Files whose registration answers another family than Qt's, by file name.
    std::map<std::string, QString> registeredAs;
    int familyReads = 0;
    std::vector<std::filesystem::path> registrations;
    bool registerWithQt = false;

private:
    SystemFontBackEnd real_;
    std::vector<int> qtFonts_;
};

/// Where Debian's DejaVu fonts (fonts-dejavu-core and -extra) lie.
inline std::filesystem::path dejaVuFont(const std::string& fileName)
{
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / fileName;
}

} // namespace zoetra::test
