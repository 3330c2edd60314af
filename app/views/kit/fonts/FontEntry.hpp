#pragma once

#include <QHashFunctions>
#include <QString>

namespace zoetra {

/// One font the documents can name: an installed family, or a font file of
/// the project. `value` is what a document stores (the family name, or the
/// project-relative path "assets/…"); `name` is the family shown to the user.
struct FontEntry {
    QString value;
    QString name;
    bool inProject = false;

    friend bool operator==(const FontEntry&, const FontEntry&) = default;
};

inline size_t qHash(const FontEntry& entry, size_t seed = 0)
{
    return qHashMulti(seed, entry.value, entry.name, entry.inProject);
}

/// What a font file holds: its family and its style ("Bold", "Regular").
struct FontFace {
    QString family;
    QString style;

    friend bool operator==(const FontFace&, const FontFace&) = default;
};

} // namespace zoetra
