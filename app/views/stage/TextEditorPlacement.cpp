#include "app/views/stage/TextEditorPlacement.hpp"

#include <algorithm>

namespace zoetra::textEditorPlacement {
namespace {

const QRectF standIn(0.25, 0.45, 0.5, 0.1);

} // namespace

QPointF centre(const std::optional<QRectF>& rect, const QSizeF& view)
{
    const QRectF r = rect.value_or(standIn);
    return {r.center().x() * view.width(), std::min(r.bottom() * view.height() + 34, view.height() - 30)};
}

double width(const std::optional<QRectF>& rect, const QSizeF& view)
{
    return std::max(rect.value_or(standIn).width() * view.width() + 24, 320.0);
}

double fittedWidth(const std::optional<QRectF>& rect, const QSizeF& view)
{
    return std::max(std::min(width(rect, view), view.width() - 2 * edgeRoom), 1.0);
}

QRectF frame(const std::optional<QRectF>& rect, const QSizeF& view, const QSizeF& size)
{
    QRectF box(QPointF(0, 0), size);
    box.moveCenter(centre(rect, view));
    const double x = std::max(std::min(box.left(), view.width() - edgeRoom - size.width()), edgeRoom);
    const double y = std::max(std::min(box.top(), view.height() - edgeRoom - size.height()), edgeRoom);
    box.moveTopLeft(QPointF(x, y));
    return box;
}

} // namespace zoetra::textEditorPlacement
