#pragma once

#include <QAbstractButton>
#include <QColor>

class QColorDialog;

namespace zoetra {

/// A colour well: a small rounded chip of the colour that opens the colour
/// picker (no opacity) when clicked and tells the colour the user picks.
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
    QColorDialog* picker() const { return picker_; }
    QSize sizeHint() const override { return {38, 22}; }

signals:
    /// The user picked `color` in the picker.
    void colorPicked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openPicker();

    QColor color_;
    double opacity_ = 1;
    QColorDialog* picker_ = nullptr;
};

} // namespace zoetra
