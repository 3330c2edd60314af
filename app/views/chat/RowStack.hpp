#pragma once

#include <QWidget>

#include <vector>

namespace zoetra {

/// A vertical stack of row widgets that places them itself, for lists that
/// grow to thousands of rows: each row's height at the current width is
/// measured once and kept until that row asks for a new layout, so adding a
/// row measures only the new one (Qt's box layouts measure every row's text
/// again whenever one changes). Hidden rows take no room.
class RowStack : public QWidget {
    Q_OBJECT
public:
    RowStack(int spacing, QMargins padding, QWidget* parent = nullptr);

    /// Puts `row` at `index` (made a child of the stack).
    void insert(std::size_t index, QWidget* row);
    /// Takes the row at `index` out of the stack; the caller owns it again.
    QWidget* take(std::size_t index);
    std::size_t count() const { return rows_.size(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    /// The stack's height at its width changed.
    void heightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QWidget* widget;
        /// The height measured at `width`; −1 until measured.
        mutable int width = -1;
        mutable int height = 0;
    };
    int rowHeight(const Row& row, int width) const;
    /// Places the rows at the current width and tells the parent when the
    /// stack's height changed; nothing while hidden.
    void placeRows();
    void placeSoon();

    int spacing_;
    QMargins padding_;
    std::vector<Row> rows_;
    bool placing_ = false;
    int placedHeight_ = -1;
};

} // namespace zoetra
