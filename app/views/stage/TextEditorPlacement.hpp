#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the inline text editor sits on a stage W × H points large: just under
// the layer's box (`rect`, fractions of the stage), never lower than 30
// points above the bottom edge. Without a box, a box of 0.25, 0.45, 0.5 × 0.1
// stands in.
namespace zoetra::textEditorPlacement {

/// The editor's centre: the box's horizontal middle, and the smaller of its
/// bottom + 34 and H − 30.
QPointF centre(const std::optional<QRectF>& rect, const QSizeF& view);
/// The editor's width: the larger of the box's width + 24 and 320.
double width(const std::optional<QRectF>& rect, const QSizeF& view);

/// Room the editor keeps from the stage's edges.
inline constexpr double edgeRoom = 8;
/// `width`, narrowed to the stage less `edgeRoom` on each side: the text wraps.
double fittedWidth(const std::optional<QRectF>& rect, const QSizeF& view);
/// The editor's box of `size` around `centre`, moved (never past the top and
/// left) to keep `edgeRoom` inside the stage's edges: a layer at an edge
/// never pushes its editor off the stage.
QRectF frame(const std::optional<QRectF>& rect, const QSizeF& view, const QSizeF& size);

} // namespace zoetra::textEditorPlacement
