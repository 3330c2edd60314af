/*
 * Paints a push button from plain numbers and measures it by the same numbers. The kind and size
 * pick the metrics, which both sizeHint and paintEvent read, so the room asked for fits what is
 * drawn. Pressing or releasing moves pressProgress_, currentFace turns that into opacities and a
 * scale, and paintEvent hands this face on to the fill and label colours. The focus ring is
 * separate: focus events show and hide it, and resizing keeps it over the button.
 */
#include "app/views/kit/Button.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/FocusRing.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zoetra {
namespace {

// sizeHint reserves this gap and paintEvent leaves it, so both have to use the same value or the
// title no longer fits.
constexpr double buttonIconSpacing = 5;

// Kinds with a rounded background and border; the others paint only their title and symbol.
bool hasShape(Button::Kind kind)
{
    return kind == Button::Kind::brand || kind == Button::Kind::accent || kind == Button::Kind::ghost;
}

} // namespace

Button::Button(Kind kind, const QString& title, Size size, QWidget* parent)
    : QPushButton(title, parent), kind_(kind), size_(size), ring_(new FocusRing(*this))
{
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter would then
    // press it whenever it has the focus.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    // Layouts may neither stretch nor squeeze the button, so it stays at its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // A spring of response 0.15 s and damping 0.85 settles like this ease-out.
    pressAnimation_.setDuration(150);
    pressAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the progress and repaints; currentFace reads the stored value and
    // not the animation.
    connect(&pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pressProgress_ = value.toDouble();
        update();
    });
    // Qt also emits these when a held pointer leaves the button and comes back, so the look
    // follows such drags. One slot serves both signals because it asks isDown() for the state.
    connect(this, &QAbstractButton::pressed, this, &Button::followPressedState);
    connect(this, &QAbstractButton::released, this, &Button::followPressedState);
}

void Button::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    // A symbol appearing or going changes the width in sizeHint, so the layout has to ask again; a
    // repaint alone would leave the old size.
    updateGeometry();
    update();
}

void Button::setTrailingSymbol(const QString& symbol)
{
    symbolTrails_ = true;
    setSymbol(symbol);
}

void Button::changeEvent(QEvent* event)
{
    // Title-only kinds take their metrics from the widget's own font, so a new font means a new
    // size hint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    QPushButton::changeEvent(event);
}

void Button::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    // The keyboard's way here shows; a click, or the focus a window hands
    // its first control, does not. A button made a stop has its stop's ring.
    const bool byKeyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!byKeyboard || findChild<KeyboardStop*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Title-only kinds have a corner radius of 0 in their metrics, so the ring gets 6 of its own.
    ring_->setCornerRadius(hasShape(kind_) ? metrics().cornerRadius : 6);
    ring_->setGeometry(rect());
    ring_->raise();
    ring_->show();
}

bool Button::showsFocusRing() const { return ring_->isVisible(); }

void Button::focusOutEvent(QFocusEvent* event)
{
    // Any loss of focus hides the ring, whatever the reason and whether or not it was showing.
    ring_->hide();
    QPushButton::focusOutEvent(event);
}

void Button::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    ring_->setGeometry(rect());
}

// Gives the measurements for this kind. Size matters only to brand and accent; ghost has a single
// size, and the title-only kinds follow the font.
buttonLook::Metrics Button::metrics() const
{
    const bool large = size_ == Size::large;
    switch (kind_) {
    case Kind::brand:
        return buttonLook::lime(large);
    case Kind::accent:
        return buttonLook::accent(large);
    case Kind::ghost:
        return buttonLook::ghost();
    case Kind::borderless:
    case Kind::plain:
    case Kind::destructive:
        break;
    }
    // QFontInfo gives the pixel size actually in use, where QFont::pixelSize() returns -1 for a
    // font set in points.
    return buttonLook::titleOnly(QFontInfo(font()).pixelSize());
}

// Shaped kinds use the design's fixed size and weight; the title-only kinds keep the font set on
// the widget.
QFont Button::labelFont() const
{
    switch (kind_) {
    case Kind::brand:
        return brand::systemFont(metrics().fontSize, QFont::DemiBold);
    case Kind::accent:
    case Kind::ghost:
        return brand::systemFont(metrics().fontSize, QFont::Medium);
    case Kind::borderless:
    case Kind::plain:
    case Kind::destructive:
        break;
    }
    return font();
}

// Adds up title, padding and symbol, then rounds up so that no fraction of the title is cut off. A
// regular brand button with a title 50 wide needs 50 + 2 × 12 = 74; a symbol adds 12.5 + 5, giving
// 91.5 and so 92. The height is the larger of the design's height and the font's height plus
// padding. Mnemonic markers are left out here as they are in paintEvent.
QSize Button::sizeHint() const
{
    const auto measured = metrics();
    const QFontMetricsF fontMetrics(labelFont());
    double width = fontMetrics.size(Qt::TextHideMnemonic, text()).width() + 2 * measured.horizontalPadding;
    if (!symbol_.isEmpty())
        width += measured.fontSize + buttonIconSpacing;
    const double height = std::max(measured.height, fontMetrics.height() + 2 * measured.verticalPadding);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

// Only the brand kind animates, starting from the progress reached so far. The others jump
// straight to 0 or 1, so the 0.5 threshold used when painting is never met halfway.
void Button::followPressedState()
{
    const double target = isDown() ? 1.0 : 0.0;
    if (kind_ != Kind::brand) {
        pressProgress_ = target;
        update();
        return;
    }
    motion::run(pressAnimation_, pressProgress_, target, this);
}

// Touches painting only: sizeHint does not read the presence, so the layout around the button
// stays still while it comes in.
void Button::setPresence(double presence)
{
    presence_ = presence;
    update();
}

// Brand mixes its released and pressed faces by the progress: halfway, the fill is at 0.9 and the
// scale at 0.99. The other kinds have just two press looks and switch between them past 0.5.
buttonLook::Face Button::currentFace() const
{
    const bool pressed = pressProgress_ > 0.5;
    switch (kind_) {
    case Kind::brand:
        return buttonLook::blended(buttonLook::limeFace(false, isEnabled()), buttonLook::limeFace(true, isEnabled()),
                                   pressProgress_);
    case Kind::accent:
        return buttonLook::accentFace(pressed, isEnabled());
    case Kind::ghost:
        return buttonLook::ghostFace(pressed);
    case Kind::borderless:
    case Kind::plain:
    case Kind::destructive:
        break;
    }
    return buttonLook::titleOnlyFace(pressed, isEnabled());
}

QColor Button::fillColor(const buttonLook::Face& face) const
{
    switch (kind_) {
    case Kind::brand:
        return brand::withOpacity(brand::lime(), face.fillOpacity);
    case Kind::accent: {
        // The Active group is named so that the accent stays the same in an inactive window or on
        // a disabled button; the face's opacity does the dimming.
        const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
        return brand::withOpacity(pressProgress_ > 0.5 ? accent.darker(buttonLook::accentPressedDarkening) : accent,
                                  face.fillOpacity);
    }
    case Kind::ghost:
        return brand::withOpacity(Qt::white, face.fillOpacity);
    case Kind::borderless:
    case Kind::plain:
    case Kind::destructive:
        break;
    }
    return Qt::transparent;
}

// The accent kind has a shape but no visible border, so paintEvent strokes it with a transparent
// pen.
QColor Button::borderColor() const
{
    switch (kind_) {
    case Kind::brand:
        return brand::withOpacity(Qt::black, buttonLook::limeBorderOpacity);
    case Kind::ghost:
        return brand::withOpacity(Qt::white, buttonLook::ghostBorderOpacity);
    case Kind::accent:
    case Kind::borderless:
    case Kind::plain:
    case Kind::destructive:
        break;
    }
    return Qt::transparent;
}

// The brand label ignores labelOpacity, which is 1 in all its faces; it dims through the overall
// opacity. For plain, two opacities multiply: 0.6 × 0.6 = 0.36 while pressed.
QColor Button::labelColor(const buttonLook::Face& face) const
{
    switch (kind_) {
    case Kind::brand:
        return brand::ink();
    case Kind::accent:
        return brand::withOpacity(palette().color(QPalette::Active, QPalette::HighlightedText), face.labelOpacity);
    case Kind::ghost:
        return brand::withOpacity(Qt::white, face.labelOpacity);
    case Kind::borderless:
        return brand::withOpacity(palette().color(QPalette::Active, QPalette::Highlight), face.labelOpacity);
    case Kind::plain:
        return brand::withOpacity(palette().color(QPalette::Active, QPalette::WindowText),
                                  buttonLook::plainLabelOpacity * face.labelOpacity);
    case Kind::destructive:
        return brand::withOpacity(semantic::red(), face.labelOpacity);
    }
    return {};
}

void Button::paintEvent(QPaintEvent*)
{
    const auto measured = metrics();
    const auto face = currentFace();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(face.overallOpacity * presence_);
    const QPointF centre = QRectF(rect()).center();
    // Presence and press scale multiply: a brand button fully pressed and in place is at 0.98, and
    // a released one at presence 0 is at 0.95.
    const double scale = face.scale * (0.95 + 0.05 * presence_);
    // Moving the centre to the origin and back makes the scaling work about the centre; without it
    // the button would shrink towards its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    const QRectF shape = rect();
    if (hasShape(kind_)) {
        QPainterPath outline;
        outline.addRoundedRect(shape, measured.cornerRadius, measured.cornerRadius);
        painter.fillPath(outline, fillColor(face));
        painter.setPen(QPen(borderColor(), 1));
        // A pen 1 wide is centred on its path, so going in by half keeps the whole stroke inside
        // the widget. The radius shrinks by the same half, 8 to 7.5, to keep the corners
        // concentric.
        const double inset = 0.5;
        painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), measured.cornerRadius - inset,
                                measured.cornerRadius - inset);
    }

    const QColor label = labelColor(face);
    QRectF content = shape.adjusted(measured.horizontalPadding, 0, -measured.horizontalPadding, 0);
    if (!symbol_.isEmpty()) {
        // The symbol's box is a square as wide as the font size, just what sizeHint added for it.
        const double side = measured.fontSize;
        const double left = symbolTrails_ ? content.right() - side : content.left();
        const QRectF iconBox(left, shape.center().y() - side / 2, side, side);
        symbols::paint(painter, iconBox, symbol_, label);
        // The title gets what the symbol leaves. In a regular brand button 92 wide the content
        // runs from 12 to 80; a leading symbol ends at 24.5 and the title starts at 29.5.
        if (symbolTrails_)
            content.setRight(iconBox.left() - buttonIconSpacing);
        else
            content.setLeft(iconBox.right() + buttonIconSpacing);
    }
    painter.setFont(labelFont());
    painter.setPen(label);
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextHideMnemonic, text());
}

} // namespace zoetra
