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

} // namespace zoetra::textEditorPlacement
