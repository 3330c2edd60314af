#include "app/views/kit/SeparatorLine.hpp"

#include "app/views/kit/SemanticColors.hpp"

namespace zoetra {

QFrame* separatorLine(QFrame::Shape shape)
{
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, semantic::separator());
    line->setPalette(palette);
    return line;
}

} // namespace zoetra
