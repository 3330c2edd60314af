#pragma once

#include <QLayout>

#include <limits>
#include <vector>

namespace zoetra {

/// A grid whose columns adapt to the width: as many as fit at the minimum
/// column width with `gap` between them both ways, sharing the width evenly up
/// to the maximum, inside a padding; items fill it row by row from the leading
/// edge, each row as high as its highest item. Hidden items take no place.
class AdaptiveGrid : public QLayout {
public:
    struct Shape {
        double minimumColumn = 0;
        double maximumColumn = std::numeric_limits<double>::infinity();
        int gap = 0;
        int padding = 0;
        /// Every item as high as its row; else each as high as it asks, at the top of its row.
        bool evenRows = false;
        /// How many columns wide the grid asks to be.
        int hintedColumns = 1;
    };
    struct Columns {
        int count = 1;
        double width = 0;
        friend bool operator==(const Columns&, const Columns&) = default;
    };

    /// The columns of `shape` that fit in `contentWidth` (inside the padding): at least one.
    static Columns columns(const Shape& shape, double contentWidth);

    explicit AdaptiveGrid(Shape shape, QWidget* parent = nullptr);
    ~AdaptiveGrid() override;

    void addItem(QLayoutItem* item) override { items_.push_back(item); }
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
    /// Places the items in `rect` (only measures without `place`) and returns the height used.
    int arrange(const QRect& rect, bool place) const;

    Shape shape_;
    std::vector<QLayoutItem*> items_;
};

} // namespace zoetra
