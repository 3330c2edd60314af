#pragma once

#include "app/views/inspector/fonts/SystemFontBackEnd.hpp"

#include <filesystem>
#include <map>
#include <vector>

namespace zoetra::test {

/// The desktop's font back end with a scripted list of installed families:
/// files are described with FreeType and registered with Qt for real, and
/// every question is counted.
///
///   auto fonts = std::make_shared<test::ScriptedFontBackEnd>(QStringList{"Inter", "Inter Display"});
///   FontLibrary library(fonts);
class ScriptedFontBackEnd : public FontBackEnd {
public:
    explicit ScriptedFontBackEnd(QStringList families = {}) : families(std::move(families)) {}

    QStringList installedFamilies() override
    {
        ++familyReads;
        return families;
    }
    std::optional<FontFace> describe(const std::filesystem::path& file) override { return real_.describe(file); }
    QString registerFile(const std::filesystem::path& file) override
    {
        registrations.push_back(file);
        const QString registered = real_.registerFile(file);
        const auto renamed = registeredAs.find(file.filename().string());
        return renamed == registeredAs.end() ? registered : renamed->second;
    }

    QStringList families;
    /// Files whose registration answers another family than Qt's, by file name.
    std::map<std::string, QString> registeredAs;
    int familyReads = 0;
    std::vector<std::filesystem::path> registrations;

private:
    SystemFontBackEnd real_;
};

/// Where Debian's DejaVu fonts (fonts-dejavu-core and -extra) lie.
inline std::filesystem::path dejaVuFont(const std::string& fileName)
{
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / fileName;
}

} // namespace zoetra::test
