#include "app/views/inspector/CurveGlyph.hpp"

#include "app/views/inspector/EasingCurve.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

#include <cmath>

namespace zoetra {

CurveGlyph::CurveGlyph(const std::string& name, double side, QWidget* parent)
    : QWidget(parent), name_(name), side_(side)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QPainterPath CurveGlyph::path(const std::string& name, double side)
{
    const double inset = 1.5;
    const double w = side - 2 * inset;
    const double h = side - 2 * inset;
    QPainterPath curve;
    for (int index = 0; index <= 24; ++index) {
        const double t = index / 24.0;
        const QPointF point(inset + w * t, inset + 0.91 * h - 0.82 * h * easingCurve::value(name, t));
        if (index == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    return curve;
}

void CurveGlyph::setName(const std::string& name)
{
    name_ = name;
    update();
}

QSize CurveGlyph::sizeHint() const
{
    const int side = int(std::ceil(side_));
    return {side, side};
}

void CurveGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen stroke(semantic::accent(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stroke.setMiterLimit(10);
    painter.strokePath(path(name_, side_), stroke);
}

} // namespace zoetra
