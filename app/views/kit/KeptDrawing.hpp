#pragma once

#include <QImage>
#include <QRect>

#include <functional>

class QPainter;
class QWidget;

namespace zoetra {

/// A widget's own drawing kept as a picture while a working light above it
/// makes it repaint on every frame: each such repaint copies the kept pixels
/// (in row passes) instead of drawing its shapes, shadows and text again.
/// The owner forgets the drawing whenever what it shows changes; a new size
/// or pixel ratio draws it anew by itself.
///
///   kept_.paintKeptWhile(shimmer_->isVisible(), painter, event->rect(), *this,
///                        [this](QPainter& p) { paintCard(p); });
///   kept_.forget(); // in present(), and wherever the look changes
class KeptDrawing {
public:
    using Draw = std::function<void(QPainter&)>;

    /// Paints `dirty` of `widget` from the kept drawing, making it with
    /// `draw` first (antialiased, smoothly scaled) when there is none.
    void paint(QPainter& painter, const QRect& dirty, const QWidget& widget, const Draw& draw);
    /// As `paint` while `keep` holds (a light is over the widget); otherwise
    /// draws straight onto the widget and forgets what was kept.
    void paintKeptWhile(bool keep, QPainter& painter, const QRect& dirty, const QWidget& widget, const Draw& draw);
    void forget();

private:
    QImage drawing_;
};

} // namespace zoetra
