/*
 * Rewrites titles so that Qt's markers show as plain characters: "A & B" becomes "A && B" in a
 * menu.
 */
#include "app/views/kit/PlainTitle.hpp"

#include <QAbstractButton>

namespace zoetra {

QString plainMenuText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString plainWindowTitle(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

void setDrawnTitle(QAbstractButton& button, const QString& text)
{
    button.setText(text);
    // `setText` has just made a shortcut of any "&", so the clearing must follow it.
    button.setShortcut(QKeySequence());
    button.setAccessibleName(text);
}

} // namespace zoetra
