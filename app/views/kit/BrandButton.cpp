/*
 * Paints a push button whose look follows two numbers, the press progress and the presence. Qt's
 * pressed and released signals set the first, through an animation for the lime styles and at once
 * for the ghost. Each paint asks for the metrics and the face belonging to the style, scales and
 * fades the whole button by them, then draws fill, border, symbol and label in that order. The
 * size hint uses the same metrics and icon spacing as the painting, so the two must change
 * together.
 */
#include "app/views/kit/BrandButton.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zoetra {
namespace {

constexpr double brandButtonIconSpacing = 5;

// Tests for the one style that is not lime, so a style added to the enum counts as lime until this
// changes.
bool isLime(BrandButton::Style style) { return style != BrandButton::Style::ghost; }

} // namespace

BrandButton::BrandButton(Style style, const QString& title, QWidget* parent) : QAbstractButton(parent), style_(style)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // A spring of response 0.15 s and damping 0.85 settles like this ease-out.
    pressAnimation_.setDuration(150);
    pressAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pressProgress_ = value.toDouble();
        update();
    });
    // Both signals lead to one slot that reads isDown(). Dragging the pointer off a held button
    // also emits released, so the look follows that too.
    connect(this, &QAbstractButton::pressed, this, &BrandButton::followPressedState);
    connect(this, &QAbstractButton::released, this, &BrandButton::followPressedState);
}

void BrandButton::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    // The symbol counts towards the size hint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void BrandButton::setTrailingSymbol(const QString& symbol)
{
    symbolTrails_ = true;
    setSymbol(symbol);
}

buttonLook::Metrics BrandButton::metrics() const
{
    return isLime(style_) ? buttonLook::lime(style_ == Style::limeLarge) : buttonLook::ghost();
}

QFont BrandButton::labelFont() const
{
    return brand::systemFont(metrics().fontSize, isLime(style_) ? QFont::DemiBold : QFont::Medium);
}

QSize BrandButton::sizeHint() const
{
    const auto measured = metrics();
    const QFontMetricsF fontMetrics(labelFont());
    // With a label 60 wide, padding 12 and font size 13, a button with a symbol needs 60 + 24 + 13
    // + 5 = 102. The sum is rounded up so that a fraction does not cut the label.
    double width = fontMetrics.horizontalAdvance(text()) + 2 * measured.horizontalPadding;
    if (!symbol_.isEmpty())
        width += measured.fontSize + brandButtonIconSpacing;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(measured.height)};
}

void BrandButton::followPressedState()
{
    const double target = isDown() ? 1.0 : 0.0;
    if (!isLime(style_)) {
        pressProgress_ = target;
        update();
        return;
    }
    // Starts from the progress reached so far, so a release in the middle of a press turns back
    // from there without a jump.
    motion::run(pressAnimation_, pressProgress_, target, this);
}

void BrandButton::setPresence(double presence)
{
    // Only the painting changes; the size hint ignores presence, so neighbours in a layout stay
    // put.
    presence_ = presence;
    update();
}

buttonLook::Face BrandButton::currentFace() const
{
    // For the ghost the progress is only ever 0 or 1, so the threshold merely turns it into a yes
    // or no.
    if (!isLime(style_))
        return buttonLook::ghostFace(pressProgress_ > 0.5);
    return buttonLook::blended(buttonLook::limeFace(false, isEnabled()), buttonLook::limeFace(true, isEnabled()),
                               pressProgress_);
}

void BrandButton::paintEvent(QPaintEvent*)
{
    const auto measured = metrics();
    const auto face = currentFace();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(face.overallOpacity * presence_);
    const QPointF centre = QRectF(rect()).center();
    // At presence 0.5 the factor is 0.975, multiplied by the face's own scale.
    const double scale = face.scale * (0.95 + 0.05 * presence_);
    // Moving the origin to the centre and back makes the button shrink about its middle rather
    // than towards its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    const QRectF shape = rect();
    const bool lime = isLime(style_);
    QPainterPath outline;
    outline.addRoundedRect(shape, measured.cornerRadius, measured.cornerRadius);
    painter.fillPath(outline, brand::withOpacity(lime ? brand::lime() : QColor(Qt::white), face.fillOpacity));
    const QColor border = lime ? brand::withOpacity(Qt::black, buttonLook::limeBorderOpacity)
                               : brand::withOpacity(Qt::white, buttonLook::ghostBorderOpacity);
    painter.setPen(QPen(border, 1));
    // A pen 1 wide straddles its path, so half a unit of inset keeps the border inside the widget.
    // The radius shrinks by the same amount to keep the corners parallel to the fill's.
    const double inset = 0.5;
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), measured.cornerRadius - inset,
                            measured.cornerRadius - inset);

    const QColor label = lime ? brand::ink() : brand::withOpacity(Qt::white, face.labelOpacity);
    // The symbol takes its share from one end of this box and the label gets the rest. With
    // padding 12 and font size 13, a leading symbol covers 12 to 25 and the label starts at 30.
    QRectF content = shape.adjusted(measured.horizontalPadding, 0, -measured.horizontalPadding, 0);
    if (!symbol_.isEmpty()) {
        const double side = measured.fontSize;
        const double left = symbolTrails_ ? content.right() - side : content.left();
        const QRectF iconBox(left, shape.center().y() - side / 2, side, side);
        symbols::paint(painter, iconBox, symbol_, label);
        if (symbolTrails_)
            content.setRight(iconBox.left() - brandButtonIconSpacing);
        else
            content.setLeft(iconBox.right() + brandButtonIconSpacing);
    }
    painter.setFont(labelFont());
    painter.setPen(label);
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace zoetra
