#include "app/views/kit/SeparatorLine.hpp"

#include "app/views/kit/SemanticColors.hpp"

namespace zoetra {

QFrame* separatorLine(QFrame::Shape shape) { return separatorLine(shape, semantic::separator()); }

QFrame* separatorLine(QFrame::Shape shape, const QColor& color)
{
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}

} // namespace zoetra
