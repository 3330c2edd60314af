/*
 * Draws an agent's badge, either as a widget of its own or straight into another widget's painter.
 * lookFor picks colours and glyph by harness id, and the static paint does all the drawing, so
 * AgentCard and the widget show the same badge.
 */
#include "app/views/onboarding/AgentGlyph.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"

#include <QPainter>

#include <cmath>

namespace zoetra {

AgentGlyph::Look AgentGlyph::lookFor(const std::string& harnessID)
{
    if (harnessID == "claude-code")
        return {QColor::fromRgbF(0.85f, 0.47f, 0.34f), QString(QChar(0x2733)), Qt::white};
    if (harnessID == "codex")
        return {Qt::white, QString(QChar(0x25CE)), brand::ink()};
    if (harnessID == "opencode")
        return {brand::stone(), QString(QChar(0x25A2)), brand::ink()};
    // Any unknown id ends here, the custom agent included. Two characters need a smaller scale
    // than one: in a box of 34 the font is about 12.9 instead of 17.
    return {brand::lime(), QStringLiteral(">_"), brand::ink(), 0.38};
}

AgentGlyph::AgentGlyph(const std::string& harnessID, double size, QWidget* parent)
    : QWidget(parent), look_(lookFor(harnessID)), size_(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AgentGlyph::paint(QPainter& painter, const QRectF& box, const Look& look)
{
    // The caller's pen, brush and font are restored at the end, since AgentCard goes on drawing
    // with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.background);
    const double radius = 0.18 * box.width();
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(brand::monospacedFont(box.width() * look.glyphScale, QFont::DemiBold));
    painter.setPen(look.ink);
    painter.drawText(box, Qt::AlignCenter, look.glyph);
    painter.restore();
}

QSize AgentGlyph::sizeHint() const
{
    // Rounded up so that a fractional size is not clipped.
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void AgentGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, size_, size_), look_);
}

} // namespace zoetra
