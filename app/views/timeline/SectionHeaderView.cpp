#include "app/views/timeline/SectionHeaderView.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/timeline/TimelinePlan.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr double headerInset = 14;
constexpr double headerSpacing = 6;
constexpr double headerSymbolSize = 9;

QFont headerTitleFont()
{
    QFont font = brand::systemFont(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

/// Draws `text` from `x`, centred on the row; returns where the next item starts.
double drawItem(QPainter& painter, double x, double height, const QString& text)
{
    const double width = QFontMetricsF(painter.font()).horizontalAdvance(text);
    painter.drawText(QRectF(x, 0, width + 2, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    return x + width + headerSpacing;
}

} // namespace

SectionHeaderView::SectionHeaderView(LayerSections::Header header, QWidget* parent)
    : QWidget(parent), header_(std::move(header))
{
    setFixedHeight(static_cast<int>(timelinePlan::sectionHeaderHeight));
}

void SectionHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), brand::withOpacity(QColor(0, 0, 0), 0.025));
    const double h = height();
    double x = headerInset;
    symbols::paint(painter, QRectF(x, (h - headerSymbolSize) / 2, headerSymbolSize, headerSymbolSize),
                   QString::fromStdString(header_.symbol), semantic::secondaryText());
    x += headerSymbolSize + headerSpacing;
    painter.setFont(headerTitleFont());
    painter.setPen(semantic::secondaryText());
    x = drawItem(painter, x, h, QString::fromStdString(header_.title).toUpper());
    if (header_.detail) {
        painter.setFont(brand::systemFont(10));
        painter.setPen(semantic::tertiaryText());
        drawItem(painter, x, h, QString::fromStdString(*header_.detail));
    }
}

} // namespace zoetra
