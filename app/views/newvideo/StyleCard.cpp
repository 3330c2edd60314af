/*
 * Paints a checkable card with a name on one line and a summary of up to two lines below it, and
 * reports a height worked out from the same fonts and spacing. `sizeHint` and `paintEvent` share
 * the constants and font functions here, so a change to the layout has to be made in both or the
 * text no longer fits the card.
 */
#include "app/views/newvideo/StyleCard.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr double styleCardInset = 11;
constexpr double styleCardGap = 3;
constexpr int styleSummaryLines = 2;

QFont styleNameFont() { return brand::systemFont(12.5, QFont::DemiBold); }
QFont styleSummaryFont() { return brand::systemFont(11); }

CardLook styleCardLook()
{
    return {.fill = brand::withOpacity(semantic::primaryText(), 0.04),
            .radius = 10,
            .selectedFill = brand::withOpacity(semantic::accent(), 0.10),
            .ring = semantic::accent()};
}

} // namespace

StyleCard::StyleCard(QString id, const QString& name, const QString& summary, QWidget* parent)
    : QAbstractButton(parent), id_(std::move(id)), summary_(summary)
{
    setDrawnTitle(*this, name);
    setCheckable(true);
    // Cards with the same parent form one group: checking one unchecks the others, and clicking
    // the checked card does not clear it.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
    setToolTip(summary);
    // Cards share out spare width, but their height stays at the hint, which has room for exactly
    // the text lines painted below.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StyleCard::sizeHint() const
{
    // Rounded up so that the last line keeps its bottom edge: with a name 15 high and summary
    // lines of 13.2, 22 + 15 + 3 + 26.4 = 66.4 becomes 67.
    const double height = 2 * styleCardInset + QFontMetricsF(styleNameFont()).height() + styleCardGap +
                          styleSummaryLines * QFontMetricsF(styleSummaryFont()).lineSpacing();
    return {150, int(std::ceil(height))};
}

// Lets a card shrink to 32 wide, far below the hint; the name is then elided and the summary wraps
// and is cut.
QSize StyleCard::minimumSizeHint() const { return {int(2 * styleCardInset) + 10, sizeHint().height()}; }

void StyleCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    Card::paint(painter, card, styleCardLook(), {.selected = isChecked()});

    const QRectF inside = card.adjusted(styleCardInset, styleCardInset, -styleCardInset, -styleCardInset);
    const QFontMetricsF nameMetrics(styleNameFont());
    painter.setFont(styleNameFont());
    painter.setPen(semantic::primaryText());
    painter.drawText(QRectF(inside.left(), inside.top(), inside.width(), nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(text(), Qt::ElideRight, inside.width()));

    const QFontMetricsF summaryMetrics(styleSummaryFont());
    const QRectF summaryBox(inside.left(), inside.top() + nameMetrics.height() + styleCardGap, inside.width(),
                            styleSummaryLines * summaryMetrics.lineSpacing());
    painter.setFont(styleSummaryFont());
    painter.setPen(semantic::secondaryText());
    painter.save();
    // Word wrap does not limit the number of lines, so a long summary could run into the bottom
    // inset; the clip hides what lies beyond the second line, and the tooltip still holds the full
    // text.
    painter.setClipRect(summaryBox);
    painter.drawText(summaryBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, summary_);
    painter.restore();
}

} // namespace zoetra
