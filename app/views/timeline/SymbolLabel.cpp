#include "app/views/timeline/SymbolLabel.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

#include <cmath>

namespace zoetra {
namespace {

constexpr double labelSymbolSize = 12;
constexpr double labelGap = 5;

QFont symbolLabelFont() { return brand::systemFont(11, QFont::Medium); }

} // namespace

SymbolLabel::SymbolLabel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setContent(const QString& symbol, const QString& text)
{
    if (symbol == symbol_ && text == text_)
        return;
    const QSize before = sizeHint();
    symbol_ = symbol;
    text_ = text;
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QSize SymbolLabel::sizeHint() const
{
    const QFontMetricsF metrics(symbolLabelFont());
    const double width = labelSymbolSize + labelGap + metrics.horizontalAdvance(text_);
    return {static_cast<int>(std::ceil(width)) + 1, static_cast<int>(std::ceil(metrics.height()))};
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF symbolBox(0, (height() - labelSymbolSize) / 2, labelSymbolSize, labelSymbolSize);
    symbols::paint(painter, symbolBox, symbol_, semantic::secondaryText());
    painter.setFont(symbolLabelFont());
    painter.setPen(semantic::secondaryText());
    painter.drawText(QRectF(labelSymbolSize + labelGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace zoetra
