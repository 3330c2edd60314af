#include "app/views/timeline/Divider.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {

Divider::Divider(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor line = semantic::separator();
    painter.fillRect(rect(), brand::withOpacity(line, line.alphaF() * opacity_));
}

} // namespace zoetra
