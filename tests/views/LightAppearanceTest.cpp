#include "app/views/kit/LightAppearance.hpp"

#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// Every view test runs in the look the program uses, so that screenshots and
/// sampled pixels show what a user sees.
class LightAppearanceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { useLightAppearance(*qApp); }
};

const auto* const lightAppearance = ::testing::AddGlobalTestEnvironment(new LightAppearanceEnvironment);

TEST(LightAppearance, isFusionOnALightPaletteWhateverTheDesktopSays)
{
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    qApp->setPalette(dark);
    useLightAppearance(*qApp);
    EXPECT_EQ(qApp->style()->name(), "fusion");
    EXPECT_GT(qApp->palette().color(QPalette::Window).lightness(), 200);
    EXPECT_LT(qApp->palette().color(QPalette::Text).lightness(), 60);
}

} // namespace
} // namespace zoetra
