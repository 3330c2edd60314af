#pragma once

#include <QLayout>

#include <vector>

namespace zoetra {

/// The board's grid: as many columns of 250 to 340 points as the width takes,
/// 18 points apart both ways, padded 22 points, filled row by row from the
/// leading edge. A row is as high as its highest item; every item stands at
/// the top of its row.
class CardGridLayout : public QLayout {
public:
    struct Columns {
        int count = 1;
        double width = 0;
        friend bool operator==(const Columns&, const Columns&) = default;
    };
    static constexpr double minimumColumn = 250;
    static constexpr double maximumColumn = 340;
    static constexpr int gap = 18;
    static constexpr int padding = 22;

    /// The columns that fit in `contentWidth` (inside the padding): at least one.
    static Columns columns(double contentWidth);

    CardGridLayout() { setContentsMargins(padding, padding, padding, padding); }
    ~CardGridLayout() override;

    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    /// Places the items in `rect` (only measures without `place`) and returns the height used.
    int arrange(const QRect& rect, bool place) const;

    std::vector<QLayoutItem*> items_;
};

} // namespace zoetra
