#include "app/views/kit/fonts/FontLibrary.hpp"

#include "app/views/kit/fonts/FontNaming.hpp"
#include "app/views/kit/fonts/SystemFontBackEnd.hpp"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace zoetra {
namespace {

/// Sorts entries by name, case-insensitively in the user's language; equal names keep their order.
void sortFontEntriesByName(std::vector<FontEntry>& entries)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&collator](const FontEntry& a, const FontEntry& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

QString fontPathText(const std::filesystem::path& path) { return QString::fromStdString(path.generic_string()); }

} // namespace

FontLibrary::FontLibrary(std::shared_ptr<FontBackEnd> backEnd) : backEnd_(std::move(backEnd)) {}

FontLibrary& FontLibrary::shared()
{
    static FontLibrary library(std::make_shared<SystemFontBackEnd>());
    return library;
}

const std::vector<FontEntry>& FontLibrary::system()
{
    if (!system_) {
        std::vector<FontEntry> entries;
        QSet<QString> listed;
        for (const QString& installed : backEnd_->installedFamilies()) {
            const QString family = fontNaming::withoutFoundry(installed);
            if (!family.startsWith(QLatin1Char('.')) && !listed.contains(family)) {
                listed.insert(family);
                entries.push_back({family, family, false});
            }
        }
        sortFontEntriesByName(entries);
        system_ = std::move(entries);
    }
    return *system_;
}

std::vector<FontEntry> FontLibrary::projectFonts(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    struct Kept {
        QString value;
        bool regular;
    };
    std::map<QString, Kept> families;
    std::vector<QString> familyOrder;
    const fs::path assets = root / "assets";
    std::error_code error;
    for (fs::recursive_directory_iterator walk(assets, fs::directory_options::skip_permission_denied, error), end;
         !error && walk != end; walk.increment(error)) {
        if (!walk->is_regular_file(error) || !fontNaming::isFontPath(fontPathText(walk->path().filename())))
            continue;
        const FontFace face = describe(walk->path());
        registerOnce(walk->path());
        const Kept file{QStringLiteral("assets/") + fontPathText(walk->path().lexically_relative(assets)),
                        fontNaming::isRegularStyle(face.style)};
        const auto [kept, isNew] = families.try_emplace(face.family, file);
        if (isNew)
            familyOrder.push_back(face.family);
        else if (!kept->second.regular && file.regular)
            kept->second = file;
    }
    std::vector<FontEntry> entries;
    for (const QString& family : familyOrder)
        entries.push_back({families.at(family).value, family, true});
    sortFontEntriesByName(entries);
    return entries;
}

QString FontLibrary::displayName(const QString& value, const Root& root)
{
    if (!fontNaming::isFontPath(value))
        return value;
    if (!root)
        return fontNaming::readableFileName(value);
    return describe(*root / value.toStdString()).family;
}

QString FontLibrary::previewFamily(const QString& value, const Root& root)
{
    if (!root || !fontNaming::isFontPath(value))
        return value;
    const std::filesystem::path file = *root / value.toStdString();
    const QString registered = registerOnce(file);
    return registered.isEmpty() ? describe(file).family : registered;
}

bool FontLibrary::drawsItsName(const QString& value)
{
    return fontNaming::isFontPath(value) || backEnd_->writesLatin(value);
}

FontFace FontLibrary::describe(const std::filesystem::path& file)
{
    if (auto face = backEnd_->describe(file))
        return *face;
    return fontNaming::faceFromFileName(fontPathText(file.filename()));
}

QString FontLibrary::registerOnce(const std::filesystem::path& file)
{
    // Registered faces join Qt's family list: the installed families are read
    // before the first registration so that they never list a project's font.
    system();
    auto found = registered_.find(file);
    if (found == registered_.end())
        found = registered_.emplace(file, backEnd_->registerFile(file)).first;
    return found->second;
}

} // namespace zoetra
