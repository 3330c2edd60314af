// The application's fonts follow the desktop's interface font: a larger
// desktop font (or a denser desktop) grows every text and the controls around it.
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// The application font set to `font` while it lives, the previous one after.
class DesktopFont {
public:
    explicit DesktopFont(const QFont& font) : previous_(QApplication::font()) { QApplication::setFont(font); }
    ~DesktopFont() { QApplication::setFont(previous_); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont previous_;
};

QFont inPoints(double points)
{
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    return font;
}

QFont inPixels(int pixels)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

TEST(BrandFonts, scaleTheDesignSizesWithTheDesktopsInterfaceFont)
{
    struct Case {
        const char* name;
        QFont desktop;
        double pointsAt12;  ///< the point size of design size 12
    };
    const Case cases[] = {
        {"the standard 9 points", inPoints(9), 9},
        {"11 points", inPoints(11), 11},
        {"a font given as 16 pixels", inPixels(16), 12},
    };
    for (const auto& [name, desktop, pointsAt12] : cases) {
        const DesktopFont font(desktop);
        EXPECT_DOUBLE_EQ(brand::systemFont(12).pointSizeF(), pointsAt12) << name;
        EXPECT_DOUBLE_EQ(brand::systemFont(12.5, QFont::DemiBold).pointSizeF(), pointsAt12 * 12.5 / 12) << name;
        EXPECT_DOUBLE_EQ(brand::monospacedFont(12).pointSizeF(), pointsAt12) << name;
        EXPECT_EQ(brand::systemFont(12, QFont::DemiBold).weight(), QFont::DemiBold) << name;
    }
}

TEST(BrandFonts, takeTheFamilyOfTheApplicationFont)
{
    QFont desktop = inPoints(9);
    desktop.setFamily(QStringLiteral("Serif"));
    const DesktopFont font(desktop);
    EXPECT_EQ(brand::systemFont(12).family(), desktop.family());
}

TEST(BrandFonts, growTheButtonsWithALargerDesktopFont)
{
    const auto measure = [](double points) {
        const DesktopFont font(inPoints(points));
        return Button(Button::Kind::brand, QStringLiteral("Make my first video"), Button::Size::large).sizeHint();
    };
    const QSize standard = measure(9);
    const QSize larger = measure(18);
    EXPECT_EQ(standard.height(), 40) << "the design's height at the standard font";
    EXPECT_GT(larger.height(), standard.height());
    EXPECT_GT(larger.width(), standard.width() * 3 / 2);
}

} // namespace
} // namespace zoetra
