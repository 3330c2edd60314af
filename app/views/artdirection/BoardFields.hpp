#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace zoetra {

class DraftField;

// The small pieces the board's cards build their fields from.
namespace boardFields {

/// A one-line plain field without border or background of its own, that
/// reports every keystroke (`DraftField::draftEdited`).
DraftField* lineField(const QString& placeholder, const QFont& font);
/// A caption over a control, 3 apart: the caption at 10.5 medium, secondary.
QWidget* captioned(const QString& caption, QWidget* control);

} // namespace boardFields
} // namespace zoetra
