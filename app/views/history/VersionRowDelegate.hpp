#pragma once

#include <QStyledItemDelegate>

namespace zoetra {

/// Paints a row of the versions list: the mark's icon, the version's message
/// and, below it, its date relative to now; white on the accent colour while
/// the pointer or the keyboard is on an enabled row, in the tertiary colour on
/// the current version's row.
class VersionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowWidth = 280;
    static constexpr int rowHeight = 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace zoetra
