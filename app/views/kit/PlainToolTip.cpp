/*
 * Leaves a tooltip's text alone unless Qt would take it for markup; pre-wrap then keeps its line
 * breaks and spaces.
 */
#include "app/views/kit/PlainToolTip.hpp"

#include <QTextDocument>

namespace zoetra {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt><span style=\"white-space: pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</span></qt>");
}

} // namespace zoetra
