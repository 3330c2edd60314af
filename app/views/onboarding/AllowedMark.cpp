/*
 * Paints a check with the word "Allowed" and can bring it in with a spring. enter() starts the
 * animation, whose values go into presence_, and paintEvent turns presence_ into opacity and
 * scale. At rest presence_ is 1, which is the full-size, opaque mark.
 */
#include "app/views/onboarding/AllowedMark.hpp"

#include "app/views/onboarding/Entrance.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zoetra {
namespace {

const QString allowedText = QStringLiteral("Allowed");
constexpr int checkSide = 13;
constexpr int spacing = 5;

QFont markFont() { return brand::systemFont(12, QFont::DemiBold); }

} // namespace

AllowedMark::AllowedMark(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(allowedText);
    entrance_.setStartValue(0.0);
    entrance_.setEndValue(1.0);
    // The permission row's spring.
    motion::shapeAsSpring<0.4, 0.6>(entrance_);
    connect(&entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        presence_ = value.toDouble();
        update();
    });
    // Sets exactly 1, so the mark rests at full size whatever the last animated value was.
    connect(&entrance_, &QVariantAnimation::finished, this, [this] {
        presence_ = 1;
        update();
    });
}

void AllowedMark::enter()
{
    show();
    presence_ = 0;
    motion::start(entrance_, this);
}

// Adds up the same check, gap and text widths that paintEvent lays out; change them together.
QSize AllowedMark::sizeHint() const
{
    const QFontMetrics metrics(markFont());
    return {checkSide + spacing + metrics.horizontalAdvance(allowedText), std::max(checkSide, metrics.height())};
}

// Jumping to the end time finishes the animation as if it had run out, so the finished handler
// sets presence_ to 1. Just stopping it would leave the mark half grown.
void AllowedMark::hideEvent(QHideEvent*)
{
    // A hidden mark is at rest when it shows again.
    if (entrance_.state() == QAbstractAnimation::Running)
        entrance_.setCurrentTime(entrance_.duration());
}

void AllowedMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A spring can run past 1. Opacity is clamped for that, while the scale below is free to
    // overshoot.
    painter.setOpacity(std::clamp(presence_, 0.0, 1.0));
    const QPointF centre = QRectF(rect()).center();
    // Grows from half size at 0 to full size at 1; a presence of 1.1 gives 1.05.
    const double scale = 0.5 + 0.5 * presence_;
    // Moving the centre to the origin and back makes the mark grow about its middle, not its top
    // left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    const double top = (height() - checkSide) / 2.0;
    symbols::paint(painter, QRectF(0, top, checkSide, checkSide), QStringLiteral("checkmark.circle.fill"), brand::lime());
    painter.setFont(markFont());
    painter.setPen(brand::lime());
    painter.drawText(QRectF(checkSide + spacing, 0, width() - checkSide - spacing, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, allowedText);
}

} // namespace zoetra
