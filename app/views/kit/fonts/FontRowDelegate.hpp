#pragma once

#include <QStyledItemDelegate>

namespace zoetra {

/// Paints the font picker's rows: a header's title in upper case in small
/// grey capitals; a font's name in its own face (`Qt::FontRole`), cut with an
/// ellipsis, with a check mark in the accent colour when it is the current
/// value, on a light well while the pointer or the keyboard is on it.
class FontRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    /// A header or a row's fixed height; asks nothing of the row's face.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace zoetra
