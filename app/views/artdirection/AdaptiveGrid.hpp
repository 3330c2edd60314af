#pragma once

#include <QLayout>

#include <vector>

namespace zoetra {

/// A grid whose columns adapt to the width: as many as fit at `minimumWidth`
/// each with `spacing` between them, sharing the width evenly; items fill it
/// row by row in order, each row as tall as its tallest item.
class AdaptiveGrid : public QLayout {
public:
    AdaptiveGrid(int minimumWidth, int spacing, QWidget* parent = nullptr);
    ~AdaptiveGrid() override;

    /// How many columns fit in `width`; at least one.
    int columns(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    /// Puts the widget at `index`, moving the later ones on.
    void insertWidget(int index, QWidget* widget);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    /// Lays the items out in `rect` (only measures when `place` is false); returns the height.
    int arrange(const QRect& rect, bool place) const;

    int minimumWidth_;
    std::vector<QLayoutItem*> items_;
};

} // namespace zoetra
