#pragma once

#include "app/views/kit/fonts/FontBackEnd.hpp"
#include "app/views/kit/fonts/FontEntry.hpp"

#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zoetra {

/// The fonts a document can name: the installed families, and the font files
/// the project keeps under assets/. Names values for display, gives the
/// family to draw a value with (registering a project file with Qt on the
/// way, once per file). Main thread only.
///
///   FontLibrary& fonts = FontLibrary::shared();
///   for (const FontEntry& entry : fonts.projectFonts(root)) ...
///   label->setFont(QFont(fonts.previewFamily("assets/fonts/Brand.otf", root)));
class FontLibrary {
public:
    using Root = std::optional<std::filesystem::path>;

    explicit FontLibrary(std::shared_ptr<FontBackEnd> backEnd);

    /// The process's one library, on the desktop's fonts.
    static FontLibrary& shared();

    /// The installed families, sorted case-insensitively, without names
    /// beginning with "." and each once under the name users know it by (the
    /// database's foundry suffix, " [urw]", left off); read once and kept for
    /// the library's life.
    const std::vector<FontEntry>& system();

    /// The project's font files under root/assets (sub-folders and hidden
    /// files included), one entry per family, sorted by name. A family's
    /// regular file wins; among equals the first enumerated. Read afresh on
    /// every call; every file is registered on the way.
    std::vector<FontEntry> projectFonts(const std::filesystem::path& root);

    /// How a value is named to the user: an installed family is its own name;
    /// a font path names its file's family with a project, or its readable
    /// file name without one.
    QString displayName(const QString& value, const Root& root);

    /// The family to draw a value with. A font path of a project is registered
    /// and drawn with the family it registered under; anything else is its own family.
    QString previewFamily(const QString& value, const Root& root);
    /// Whether a value's name can be drawn in its own face: not for an
    /// installed family of symbols, whose name is drawn in the interface's font.
    bool drawsItsName(const QString& value);

private:
    FontFace describe(const std::filesystem::path& file);
    /// The family the file draws with, registering it the first time.
    QString registerOnce(const std::filesystem::path& file);

    std::shared_ptr<FontBackEnd> backEnd_;
    std::optional<std::vector<FontEntry>> system_;
    /// Every file handed to registration, with the family it registered
    /// under (empty when it failed: a failed file is not tried again).
    std::map<std::filesystem::path, QString> registered_;
};

} // namespace zoetra
