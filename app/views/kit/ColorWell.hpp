#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

namespace zoetra {
class ColorPickerPopover;

/// A colour well: a small rounded chip of the colour that opens the colour
/// picker beside it (no opacity, no OK to press) when clicked. Every colour
/// the user moves through is told at once; Escape in the picker tells the
/// colour from before the pick again, when the pick had moved away from it.
/// A card can fade it with `setOpacity`; fully faded, it lets clicks through.
///
///   auto* well = new ColorWell(QColor("#c7ff3d"));
///   connect(well, &ColorWell::colorPicked, this, [](const QColor& c) { ... });
class ColorWell : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorWell(const QColor& color = Qt::black, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    /// Shows `color` without telling anyone.
    void setColor(const QColor& color);
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    /// The picker while it is open; null otherwise.
    ColorPickerPopover* picker() const;
    QSize sizeHint() const override { return {38, 22}; }

signals:
    /// The user moved to `color` in the picker, or Escape put it back.
    void colorPicked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openPicker();
    void pick(const QColor& color);

    QColor color_;
    /// The open picker, which a dialog holds rather than the well.
    QPointer<ColorPickerPopover> picker_;
    double opacity_ = 1;
};

} // namespace zoetra
