#include "app/views/kit/fonts/FontPickerList.hpp"

namespace zoetra::fontPickerList {
namespace {

void addPassingFontRows(std::vector<Item>& items, const std::vector<FontEntry>& entries, const Input& input)
{
    for (const FontEntry& entry : entries)
        if (passes(entry, input.query))
            items.push_back({Item::Kind::row, entry.name, entry,
                             isSelected(entry, input.value, input.valueDisplayName)});
}

} // namespace

const QString projectHeader = QStringLiteral("In this project");
const QString installedHeader = QStringLiteral("On this computer");

bool passes(const FontEntry& entry, const QString& query)
{
    return query.isEmpty() || entry.name.contains(query, Qt::CaseInsensitive);
}

bool isSelected(const FontEntry& entry, const QString& value, const QString& valueDisplayName)
{
    return entry.value == value || (entry.inProject && entry.name == valueDisplayName);
}

std::vector<Item> items(const Input& input)
{
    std::vector<Item> items;
    if (input.project) {
        items.push_back({Item::Kind::header, projectHeader, {}});
        addPassingFontRows(items, *input.project, input);
        if (items.size() == 1)
            items.clear();
    }
    items.push_back({Item::Kind::header, installedHeader, {}});
    addPassingFontRows(items, *input.installed, input);
    return items;
}

} // namespace zoetra::fontPickerList
