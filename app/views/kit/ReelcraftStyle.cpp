#include "app/views/kit/ReelcraftStyle.hpp"

#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace zoetra {
namespace {

constexpr int radioMarkSide = 16;

} // namespace

ReelcraftStyle::ReelcraftStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ReelcraftStyle::install(QApplication& application)
{
    auto* style = new ReelcraftStyle;
    application.setStyle(style);
    application.setPalette(style->standardPalette());
}

QPalette ReelcraftStyle::standardPalette() const
{
    QPalette palette;
    const QColor text = semantic::primaryText();
    palette.setColor(QPalette::Window, semantic::windowBackground());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, semantic::controlBackground());
    palette.setColor(QPalette::AlternateBase, QColor(244, 245, 245));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    palette.setColor(QPalette::Button, QColor(250, 250, 250));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, semantic::accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, semantic::accent());
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 240));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(QPalette::Mid, QColor(184, 184, 184));
    palette.setColor(QPalette::Dark, QColor(160, 160, 160));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, 64));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, semantic::tertiaryText());
    return palette;
}

void ReelcraftStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // Fusion draws a menu entry's check with the check box's primitive.
    const bool menuCheck = element == PE_IndicatorMenuCheckMark ||
                           (element == PE_IndicatorCheckBox && qobject_cast<const QMenu*>(widget));
    if (menuCheck)
        drawMenuCheck(*option, *painter);
    else if (element == PE_IndicatorRadioButton)
        drawRadioMark(*option, *painter);
    else if (!(element == PE_FrameFocusRect && qobject_cast<const QRadioButton*>(widget)))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int ReelcraftStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
        return radioMarkSide;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize ReelcraftStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                       const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (type == CT_LineEdit && frame && frame->lineWidth == 0)
        return contentsSize;
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

void ReelcraftStyle::drawMenuCheck(const QStyleOption& option, QPainter& painter) const
{
    if (!(option.state & State_On))
        return;
    const QColor ink = option.palette.color(option.state & State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const int side = std::min(option.rect.width(), option.rect.height());
    const QRectF box(QRectF(option.rect).center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    symbols::paint(painter, box, QStringLiteral("checkmark"), ink);
    painter.restore();
}

void ReelcraftStyle::drawRadioMark(const QStyleOption& option, QPainter& painter) const
{
    const bool on = option.state & State_On;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    symbols::paint(painter, QRectF(option.rect), on ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                   on ? semantic::accent() : semantic::secondaryText());
    painter.restore();
}

} // namespace zoetra
