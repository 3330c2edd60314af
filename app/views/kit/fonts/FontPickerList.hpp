#pragma once

#include "app/views/kit/fonts/FontEntry.hpp"

#include <QString>

#include <optional>
#include <vector>

// What the font picker's list shows for a search: the project's fonts under
// "In this project" (only when some pass), then the installed families under
// "On this computer" (always, even alone), each row marked when it is the
// current value.
namespace zoetra::fontPickerList {

struct Item {
    enum class Kind { header, row };
    Kind kind;
    QString title;     ///< a header's title as written, or a row's name
    FontEntry entry;   ///< a row's entry
    bool selected = false;

    friend bool operator==(const Item&, const Item&) = default;
};

struct Input {
    std::optional<std::vector<FontEntry>> project; ///< none without an open project
    const std::vector<FontEntry>* installed;
    QString query;             ///< as typed, not trimmed
    QString value;             ///< the current font value
    QString valueDisplayName;  ///< how the current value is named to the user
};

extern const QString projectHeader;
extern const QString installedHeader;

/// True when the query is empty or the name contains it, ignoring letter case.
bool passes(const FontEntry& entry, const QString& query);

/// A row is selected when its value is the current value, or when it is a
/// project font named like the current value (another file of its family).
bool isSelected(const FontEntry& entry, const QString& value, const QString& valueDisplayName);

std::vector<Item> items(const Input& input);

} // namespace zoetra::fontPickerList
