/*
 * Draws the application's controls by answering Qt's style calls for a few cases and passing the
 * rest to Fusion. The overrides ask `looks::of` which look a widget carries, then send it to a
 * private painter or return that look's own sizes. Measuring and painting share the constants at
 * the top, so a change to one of them moves both together. The slim scroll bar's painter takes its
 * handle from `subControlRect`, the same geometry Qt uses to tell what the mouse is on.
 */
#include "app/views/kit/ReelcraftStyle.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int radioMarkSide = 16;

/// The slim scroll bar: its breadth, its handle's shortest length, inset and corner radius.
constexpr int slimBarExtent = 8;
constexpr int slimHandleMinimum = 20;
constexpr int slimHandleInset = 1;
constexpr double slimHandleRadius = 3;

/// The outlined tool button: its corner radius, the room between its outline
/// and its icon and title, and the room it adds to their natural size.
constexpr double outlinedRadius = 5;
// Left, top, right, bottom. `sizeFromContents` adds these margins and `drawOutlinedToolButton`
// takes them off again.
constexpr QMargins outlinedPadding(6, 2, 8, 2);
constexpr QSize outlinedSlack(3, 3);

/// The boxed editor: its corner radius and the room between its outline and its text.
constexpr double boxedRadius = 6;
constexpr int boxedFrameWidth = 3;

/// A panel of `fill` with rounded corners inside a 1-point outline of black at 15 %.
void paintOutlinedPanel(QPainter& painter, const QRect& rect, const QColor& fill, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 38), 1));
    painter.setBrush(fill);
    // The pen straddles the path, half a point to each side, so the inset of 0.5 keeps the whole
    // outline inside `rect`.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

/// Where a slim scroll bar's handle lies: along the whole bar, no arrows
/// before or after it, at least `slimHandleMinimum` long.
QRect slimSliderRect(const QStyleOptionSlider& bar)
{
    const bool vertical = bar.orientation == Qt::Vertical;
    const int length = vertical ? bar.rect.height() : bar.rect.width();
    // Worked out in 64 bits, since the span between two ints, or a page step times a length, can
    // exceed an int.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    int handle = length;
    // The handle gets the page's share of the whole: a range of 300 and a page step of 100 on a
    // bar 200 long give 100 * 200 / (300 + 100) = 50. With nothing to scroll, the handle fills the
    // bar.
    if (range > 0)
        handle = std::clamp(int(qint64(bar.pageStep) * length / (range + bar.pageStep)), slimHandleMinimum, length);
    // The handle's start moves only over the length the handle leaves free. In the same example
    // that is 200 - 50 = 150, so position 150 of 0 to 300 puts the start at 75.
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - handle,
                                                      bar.upsideDown);
    return vertical ? QRect(bar.rect.left(), bar.rect.top() + start, bar.rect.width(), handle)
                    : QRect(bar.rect.left() + start, bar.rect.top(), handle, bar.rect.height());
}

/// The part of a slim scroll bar that `subControl` names: the groove and the
/// handle, with the groove's stretches on either side of it; no arrows.
QRect slimSubControlRect(const QStyleOptionSlider& bar, QStyle::SubControl subControl)
{
    const QRect slider = slimSliderRect(bar);
    const bool vertical = bar.orientation == Qt::Vertical;
    switch (subControl) {
    case QStyle::SC_ScrollBarGroove:
        return bar.rect;
    case QStyle::SC_ScrollBarSlider:
        return slider;
    case QStyle::SC_ScrollBarSubPage:
        // QRect's corners are inclusive, so this stretch ends one pixel before the handle, and it
        // is empty when the handle lies at the very start.
        return vertical ? QRect(bar.rect.topLeft(), QPoint(bar.rect.right(), slider.top() - 1))
                        : QRect(bar.rect.topLeft(), QPoint(slider.left() - 1, bar.rect.bottom()));
    case QStyle::SC_ScrollBarAddPage:
        return vertical ? QRect(QPoint(bar.rect.left(), slider.bottom() + 1), bar.rect.bottomRight())
                        : QRect(QPoint(slider.right() + 1, bar.rect.top()), bar.rect.bottomRight());
    // The arrow buttons get an empty rectangle, which leaves nothing to click there.
    default:
        return {};
    }
}

} // namespace

// The proxy owns the Fusion style it wraps.
ReelcraftStyle::ReelcraftStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ReelcraftStyle::install(QApplication& application)
{
    auto* style = new ReelcraftStyle;
    // The application owns the style from here on. The palette set next takes the place of the one
    // the desktop's theme supplies.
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
    // This has to come after the calls above: `setColor` without a group writes the disabled
    // colours too and would undo it.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, semantic::tertiaryText());
    return palette;
}

void ReelcraftStyle::polish(QWidget* widget)
{
    // Fusion prepares the widget first, so that the change below has the last word.
    QProxyStyle::polish(widget);
    // A clear list paints no background where it has no rows.
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    // The rows' background is filled by the viewport, not by the scroll area around it, so the
    // filling is switched off there.
    if (area && looks::of(area) == looks::Look::clear)
        area->viewport()->setAutoFillBackground(false);
}

void ReelcraftStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // Fusion draws a menu entry's check with the check box's primitive.
    const bool menuCheck = element == PE_IndicatorMenuCheckMark ||
                           (element == PE_IndicatorCheckBox && qobject_cast<const QMenu*>(widget));
    // The menu case comes first and takes over the check box primitive entirely, so Fusion never
    // draws its box in a menu. A radio button's focus frame matches no branch and is left undrawn.
    if (menuCheck)
        drawMenuCheck(*option, *painter);
    else if (element == PE_Frame && looks::of(widget) == looks::Look::boxed)
        drawBoxedFrame(*option, *painter);
    else if (element == PE_IndicatorRadioButton)
        drawRadioMark(*option, *painter);
    else if (!(element == PE_FrameFocusRect && qobject_cast<const QRadioButton*>(widget)))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ReelcraftStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    // QFrame asks for its frame by this element, while `drawPrimitive` catches requests for
    // PE_Frame; both end in the same painter.
    if (element == CE_ShapedFrame && looks::of(widget) == looks::Look::boxed)
        drawBoxedFrame(*option, *painter);
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

void ReelcraftStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    // These casts give null for an option of another type. The control is checked as well, because
    // a QSlider passes the same option type as a scroll bar.
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const looks::Look look = (control == CC_ToolButton && button) || (control == CC_ScrollBar && bar)
                                 ? looks::of(widget)
                                 : looks::Look::standard;
    // Each branch dereferences the option its look belongs to, so slim must not be set on a tool
    // button, nor plain or outlined on a scroll bar.
    if (look == looks::Look::plain)
        drawPlainToolButton(*button, *painter, widget);
    else if (look == looks::Look::outlined)
        drawOutlinedToolButton(*button, *painter, widget);
    else if (look == looks::Look::slim)
        drawSlimScrollBar(*bar, *painter, widget);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect ReelcraftStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                     SubControl subControl, const QWidget* widget) const
{
    // Qt asks for these rectangles when it handles clicks and drags as well as when it paints, so
    // answering here keeps the mouse in step with the handle on screen.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control == CC_ScrollBar && bar && looks::of(widget) == looks::Look::slim)
        return slimSubControlRect(*bar, subControl);
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

int ReelcraftStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Holds for every radio button, whatever its look.
    if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
        return radioMarkSide;
    // The shortest handle reported here is the one `slimSliderRect` applies.
    if ((metric == PM_ScrollBarExtent || metric == PM_ScrollBarSliderMin) && looks::of(widget) == looks::Look::slim)
        return metric == PM_ScrollBarExtent ? slimBarExtent : slimHandleMinimum;
    // The outline takes 1 of these 3 pixels, which leaves 2 clear before the contents.
    if (metric == PM_DefaultFrameWidth && looks::of(widget) == looks::Look::boxed)
        return boxedFrameWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize ReelcraftStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                       const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // QLineEdit reports a line width of 0 when its frame is switched off.
    if (type == CT_LineEdit && frame && frame->lineWidth == 0)
        return contentsSize;
    // Looks are asked for on tool buttons alone, so a look on any other widget leaves its size to
    // Fusion.
    const looks::Look look = type == CT_ToolButton ? looks::of(widget) : looks::Look::standard;
    if (look == looks::Look::plain)
        return contentsSize;
    // Contents of 60 by 16 become 60 + 6 + 8 + 3 = 77 wide and 16 + 2 + 2 + 3 = 23 high.
    if (look == looks::Look::outlined)
        return contentsSize.grownBy(outlinedPadding) + outlinedSlack;
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

void ReelcraftStyle::drawMenuCheck(const QStyleOption& option, QPainter& painter) const
{
    if (!(option.state & State_On))
        return;
    // A selected entry lies on the highlight colour, so its mark takes the text colour meant for
    // that surface.
    const QColor ink = option.palette.color(option.state & State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const int side = std::min(option.rect.width(), option.rect.height());
    // The largest square centred in the entry's rectangle: one of 20 by 16 at the origin has its
    // centre at (10, 8), so the square starts at (2, 0) with a side of 16. Converting to QRectF
    // first keeps half pixels, which QRect's own centre would round away.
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
    // The state picks the symbol and its colour together.
    symbols::paint(painter, QRectF(option.rect), on ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                   on ? semantic::accent() : semantic::secondaryText());
    painter.restore();
}

void ReelcraftStyle::drawPlainToolButton(const QStyleOptionToolButton& option, QPainter& painter,
                                         const QWidget* widget) const
{
    // Only the label is drawn, with no panel beneath. It works on a copy of the option with the
    // pressed and checked states cleared, so the label looks the same in either.
    QStyleOptionToolButton label = option;
    label.state &= ~(State_Sunken | State_On);
    label.palette.setColor(QPalette::ButtonText, semantic::secondaryText());
    drawControl(CE_ToolButtonLabel, &label, &painter, widget);
}

void ReelcraftStyle::drawOutlinedToolButton(const QStyleOptionToolButton& option, QPainter& painter,
                                            const QWidget* widget) const
{
    const bool pressed = option.state & State_Sunken;
    const bool enabled = option.state & State_Enabled;
    // Pressed wins over enabled: black at about 7 % (18 of 255) while held down, solid white when
    // enabled, white at half strength when disabled.
    const QColor fill = pressed ? QColor(0, 0, 0, 18) : enabled ? QColor(Qt::white) : QColor(255, 255, 255, 128);
    paintOutlinedPanel(painter, option.rect, fill, outlinedRadius);
    QStyleOptionToolButton label = option;
    // With the padding gone, the 3 points of slack stay with the label: a button of 77 by 23
    // leaves it 63 by 19 for contents of 60 by 16.
    label.rect = option.rect.marginsRemoved(outlinedPadding);
    label.state &= ~(State_Sunken | State_On);
    drawControl(CE_ToolButtonLabel, &label, &painter, widget);
}

void ReelcraftStyle::drawSlimScrollBar(const QStyleOptionSlider& option, QPainter& painter, const QWidget* widget) const
{
    const QRect slider = subControlRect(CC_ScrollBar, &option, SC_ScrollBarSlider, widget);
    if (slider.isEmpty())
        return;
    // The inset turns a bar 8 across into a handle 6 across, and a radius of 3 then rounds its
    // ends into half circles.
    const QRectF handle = QRectF(slider).adjusted(slimHandleInset, slimHandleInset, -slimHandleInset, -slimHandleInset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The text colour of its surface, light or dark, at a quarter.
    painter.setBrush(brand::withOpacity(option.palette.color(QPalette::WindowText), 0.25));
    painter.drawRoundedRect(handle, slimHandleRadius, slimHandleRadius);
    painter.restore();
}

void ReelcraftStyle::drawBoxedFrame(const QStyleOption& option, QPainter& painter) const
{
    // The white fills the whole rectangle, not just its border, so the contents have to be drawn
    // after it.
    paintOutlinedPanel(painter, option.rect, Qt::white, boxedRadius);
}

} // namespace zoetra
