#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace zoetra {

/// The head of an inspector: a row inset 14 points left and right and 12
/// above and below, 10 points between its items, with a divider along its
/// bottom edge. Typically a tile, then a title (or a name field) over a
/// secondary line.
class InspectorHeader : public QWidget {
    Q_OBJECT
public:
    explicit InspectorHeader(QWidget* parent = nullptr);

    QHBoxLayout* row() const { return row_; }

    /// A plain, frameless one-line field for a name in 13.5-point semibold.
    static QLineEdit* nameField(const QString& placeholder);
    /// A title in the name field's font.
    static QLabel* title();
    /// The line below the title: 11 points, secondary.
    static QLabel* subtitle();

private:
    QHBoxLayout* row_;
};

} // namespace zoetra
