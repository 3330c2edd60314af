#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

namespace zoetra {

/// A row of equal segments of which one is chosen, custom-painted as a light
/// track with the chosen segment raised in white. Clicks and the arrow keys
/// choose; `currentIndexChanged` tells when the choice changes.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QStringList titles, QWidget* parent = nullptr);

    /// Each segment's box for a control of `size`: equal widths, 2 inside the track.
    static std::vector<QRectF> segmentBoxes(int count, const QSizeF& size);
    /// The segment under `x`, or −1 outside every segment.
    static int segmentAt(const std::vector<QRectF>& boxes, double x);

    const QStringList& titles() const { return titles_; }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    /// Leaves no segment chosen (an index of −1), without telling.
    void clearChoice();
    /// Draws the track and labels for a dark surface: white at low opacity.
    void setOnDarkSurface(bool dark);
    QSize sizeHint() const override;

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList titles_;
    int current_ = 0;
    bool onDark_ = false;
};

} // namespace zoetra
