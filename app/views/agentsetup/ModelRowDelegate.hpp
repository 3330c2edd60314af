#pragma once

#include <QStyledItemDelegate>

namespace zoetra {

/// Paints the model list's rows in the list's palette: a choice as a mark
/// (filled in the highlight colour when chosen), its title and an optional
/// detail line, on a faint well when chosen and with a ring while the
/// keyboard is on it; a provider's header in small grey monospaced capitals.
/// The "Finding models…" line is left to the widget the list puts there.
class ModelRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// The room below every row.
    static constexpr int rowGap = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintChoice(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintHeader(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace zoetra
