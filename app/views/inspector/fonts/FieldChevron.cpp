#include "app/views/inspector/fonts/FieldChevron.hpp"

#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

namespace zoetra {

FieldChevron::FieldChevron(QWidget* parent) : QWidget(parent)
{
    setFixedSize(8, 10);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FieldChevron::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    symbols::paint(painter, QRectF(0, 1, 8, 8), QStringLiteral("chevron.up.chevron.down"), semantic::tertiaryText());
}

} // namespace zoetra
