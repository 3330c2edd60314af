#include "app/views/kit/BrandFonts.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace zoetra::brand {
namespace {

/// Points per design pixel at the standard 96 dots per inch.
constexpr double pointsPerDesignPixel = 72.0 / 96.0;

QFont sized(QFont font, double size, QFont::Weight weight)
{
    font.setPointSizeF(size * pointsPerDesignPixel * interfaceScale());
    font.setWeight(weight);
    return font;
}

} // namespace

double interfaceScale()
{
    const QFont application = QGuiApplication::font();
    // A font given in pixels has no point size; its pixels at the standard density stand in.
    const double points = application.pointSizeF() > 0 ? application.pointSizeF()
                                                        : QFontInfo(application).pixelSize() * pointsPerDesignPixel;
    return points / standardInterfacePoints;
}

QFont systemFont(double size, QFont::Weight weight) { return sized(QGuiApplication::font(), size, weight); }

QFont monospacedFont(double size, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, weight);
}

} // namespace zoetra::brand
