#include "app/views/inspector/ColorFieldText.hpp"

namespace zoetra::colorFieldText {

QString shown(const QString& stored)
{
    QString text = stored.toUpper();
    text.remove(QLatin1Char('#'));
    return text;
}

std::optional<QString> committed(const QString& draft)
{
    QString digits;
    for (const QChar c : draft)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            digits += c.toLower();
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    return QLatin1Char('#') + digits;
}

} // namespace zoetra::colorFieldText
