#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Whether an option picker shows its options as a row of symbol buttons or as
// a menu, and the symbol of each option word.
namespace zoetra::optionPickerRule {

/// The symbol of an option word (compared exactly): "left" → "text.alignleft",
/// "ellipse" → "circle", …; none for a word without one.
std::optional<QString> symbol(const QString& option);

/// A row when every option has a symbol and there are at most 4 of them (no
/// options: an empty row); a menu otherwise.
bool showsRow(const QStringList& options);

} // namespace zoetra::optionPickerRule
