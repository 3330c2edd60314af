/*
 * Builds a label without a parent and colours its text through the palette's window text role,
 * which QLabel draws with.
 */
#include "app/views/kit/PlainLabel.hpp"

#include <QLabel>

namespace zoetra {

QLabel* plainLabel(const QFont& font, const QColor& color, const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace zoetra
