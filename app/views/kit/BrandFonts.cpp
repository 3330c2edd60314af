#include "app/views/kit/BrandFonts.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace zoetra::brand {
namespace {

QFont sizedInPixels(QFont font, double pixelSize, QFont::Weight weight)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dotsPerInch = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(pixelSize * 72.0 / dotsPerInch);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont systemFont(double pixelSize, QFont::Weight weight)
{
    return sizedInPixels(QFontDatabase::systemFont(QFontDatabase::GeneralFont), pixelSize, weight);
}

QFont monospacedFont(double pixelSize, QFont::Weight weight)
{
    return sizedInPixels(QFontDatabase::systemFont(QFontDatabase::FixedFont), pixelSize, weight);
}

} // namespace zoetra::brand
