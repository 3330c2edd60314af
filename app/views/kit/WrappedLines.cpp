#include "app/views/kit/WrappedLines.hpp"

#include <QTextLayout>

namespace zoetra {

QStringList wrappedLines(const QString& text, const QFont& font, double width, const QTextOption& option)
{
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace zoetra
