/*
 * Converts colours to and from hex text, leaving the text format to hexColor.
 */
#include "app/views/kit/ColorText.hpp"

#include "kit/core/text/HexColor.hpp"

namespace zoetra::colorText {

QColor color(const QString& hex)
{
    const auto rgb = hexColor::read(hex.toStdString());
    return QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue));
}

QString hex(const QColor& color)
{
    // An invalid colour is written as black.
    if (!color.isValid())
        return QStringLiteral("#000000");
    // Only red, green and blue are passed on, so opacity is lost.
    const QColor rgb = color.toRgb();
    return QString::fromStdString(hexColor::written({rgb.redF(), rgb.greenF(), rgb.blueF()}));
}

} // namespace zoetra::colorText
