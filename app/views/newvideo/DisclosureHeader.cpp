#include "app/views/newvideo/DisclosureHeader.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/DisclosureAccessible.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr double disclosureChevron = 10;
constexpr double disclosureGap = 6;

} // namespace

DisclosureHeader::DisclosureHeader(const QString& title, const QString& note, QWidget* parent)
    : QAbstractButton(parent), note_(note)
{
    setCheckable(true);
    describeAsDisclosure(*this);
    setDrawnTitle(*this, title);
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
}

QSize DisclosureHeader::sizeHint() const
{
    const QFontMetricsF title(brand::systemFont(12, QFont::DemiBold));
    const QFontMetricsF note(brand::systemFont(11));
    const double width = disclosureChevron + disclosureGap + title.horizontalAdvance(text()) +
                         note.horizontalAdvance(note_) + 2;
    return {int(std::ceil(width)), int(std::ceil(title.height())) + 2};
}

void DisclosureHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    symbols::paint(painter, QRectF(0, middle - disclosureChevron / 2, disclosureChevron, disclosureChevron),
                   isChecked() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                   semantic::secondaryText());
    const QFont titleFont = brand::systemFont(12, QFont::DemiBold);
    const QFontMetricsF title(titleFont);
    const double baseline = middle + (title.ascent() - title.descent()) / 2;
    double x = disclosureChevron + disclosureGap;
    painter.setFont(titleFont);
    painter.setPen(semantic::primaryText());
    painter.drawText(QPointF(x, baseline), text());
    x += title.horizontalAdvance(text());
    painter.setFont(brand::systemFont(11));
    painter.setPen(semantic::tertiaryText());
    painter.drawText(QPointF(x, baseline), note_);
}

} // namespace zoetra
