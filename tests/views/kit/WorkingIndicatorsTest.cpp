#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/FadingText.hpp"
#include "app/views/kit/ShimmerPlan.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/StepBadge.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/kit/ElidedLabel.hpp"
#include "app/views/kit/WorkingStatus.hpp"

#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QtMath>
#include <gtest/gtest.h>

#include <cmath>

namespace zoetra::workingIndicatorsTest {
namespace {

using workingStatusText::Facts;
using workingStatusText::Shown;

const std::string ellipsis = "\xE2\x80\xA6";

struct StatusCase {
    const char* name;
    Facts facts;
    Shown expected;
};

/// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }


const std::vector<std::pair<std::string, std::string>> timelineLayers = {
    {"title", "Title"}, {"headline", "Headline"}, {"headline", "Second scene's headline"}};

const StatusCase statusCases[] = {
    {"generationPhaseBeforeAnyStep",
     {"project", std::nullopt, {}, "Animating scenes 1/4" + ellipsis, 0, std::nullopt},
     {"Animating scenes 1/4" + ellipsis, "Thinking" + ellipsis, std::nullopt, std::nullopt}},
    {"projectWithoutGeneration",
     {"project", std::nullopt, {}, std::nullopt, 0, std::nullopt},
     {"Working on the video", "Thinking" + ellipsis, std::nullopt, std::nullopt}},
    {"sceneConversation",
     {"scene:intro", std::nullopt, {}, std::nullopt, 0, std::nullopt},
     {"Working on this scene", "Thinking" + ellipsis, std::nullopt, std::nullopt}},
    {"selectedLayerFirstInTimelineOrder",
     {"scene:intro", "headline", timelineLayers, std::nullopt, 0, std::nullopt},
     {"Working on Headline", "Thinking" + ellipsis, std::nullopt, std::nullopt}},
    {"selectedLayerBeatsTheGeneration",
     {"project", "title", timelineLayers, "Checking the cuts" + ellipsis, 0, std::nullopt},
     {"Working on Title", "Thinking" + ellipsis, std::nullopt, std::nullopt}},
    {"deletedLayerFallsBackToTheScene",
     {"scene:intro", "gone", timelineLayers, std::nullopt, 0, std::nullopt},
     {"Working on this scene", "Thinking" + ellipsis, std::nullopt, std::nullopt}},
    {"threeSteps",
     {"scene:intro", std::nullopt, {}, std::nullopt, 3, "Edited the scene"},
     {"Working on this scene", "Edited the scene", "3", "3 steps so far"}},
    {"oneStep",
     {"scene:intro", std::nullopt, {}, std::nullopt, 1, "Edited the scene"},
     {"Working on this scene", "Edited the scene", "1", "1 step so far"}},
};

class WorkingStatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(WorkingStatusText, saysWhatIsWorkedOnAndTheLatestStep)
{
    EXPECT_EQ(workingStatusText::shown(GetParam().facts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Turns, WorkingStatusText, ::testing::ValuesIn(statusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkingStatus, showsTheTitleTheDetailAndTheBadgeOnlyWithSteps)
{
    QWidget surface;
    surface.setAutoFillBackground(true);
    auto* status = new WorkingStatus(false, &surface);
    new QVBoxLayout(&surface);
    surface.layout()->addWidget(status);
    status->present(workingStatusText::shown({"project", std::nullopt, {}, std::nullopt, 0, std::nullopt}));
    surface.resize(320, 44);
    surface.show();
    auto* badge = status->findChild<StepBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    auto* title = status->findChild<QLabel*>();
    auto* detail = status->findChild<FadingText*>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(title->text(), "Working on the video");
    EXPECT_EQ(detail->text(), QString::fromStdString("Thinking" + ellipsis));

    status->present(workingStatusText::shown({"project", std::nullopt, {}, std::nullopt, 2, "Read the scene"}));
    status->present(workingStatusText::shown({"project", std::nullopt, {}, std::nullopt, 3, "Wrote the scene"}));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->count(), "3");
    EXPECT_EQ(badge->toolTip(), "3 steps so far");
    EXPECT_EQ(detail->text(), "Wrote the scene");
    EXPECT_LT(detail->fadeProgress(), 1) << "the old detail fades into the new";
    EXPECT_LT(badge->rollProgress(), 1) << "the digits roll to the new count";
    ASSERT_TRUE(test::waitUntil([&] { return detail->fadeProgress() == 1 && badge->rollProgress() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return badge->width() > 0 && badge->x() > title->x(); }));
    const QImage shot = test::screenshot(surface, "working-status");
    auto* spinner = status->findChild<Spinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->spinning());
    surface.hide();
    EXPECT_FALSE(spinner->spinning()) << "no timer while the status is off screen";
    const QPoint badgeMiddle = badge->mapTo(&surface, badge->rect().center());
    EXPECT_EQ(shot.pixelColor(badgeMiddle + QPoint(-badge->width() / 2 + 4, 0)), brand::lime());
}

TEST(WorkingStatus, aTitleTooLongForItsPlaceEndsInAnEllipsis)
{
    QWidget surface;
    auto* status = new WorkingStatus(false, &surface);
    new QVBoxLayout(&surface);
    surface.layout()->addWidget(status);
    status->present(workingStatusText::shown({"project", std::nullopt, {}, std::nullopt, 0, std::nullopt}));
    surface.resize(110, 44);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    const ElidedLabel& title = status->titleLabel();
    EXPECT_EQ(title.text(), "Working on the video") << "the whole title stays the label's text";
    EXPECT_TRUE(title.shownText().endsWith(QString::fromStdString(ellipsis))) << title.shownText().toStdString();
    EXPECT_LE(title.fontMetrics().horizontalAdvance(title.shownText()), title.width());
    EXPECT_LE(status->width(), surface.width()) << "the status never widens its place";
}

TEST(ShimmerPlan, bandIsAThirdOfTheWidthButNeverUnder60)
{
    EXPECT_DOUBLE_EQ(shimmerPlan::bandWidth(100), 60);
    EXPECT_DOUBLE_EQ(shimmerPlan::bandWidth(400), 140);
    // Phase 0: the band's centre half a band before the leading edge; phase 1:
    // one and a half bands beyond the trailing edge (offsets from the centre).
    EXPECT_DOUBLE_EQ(shimmerPlan::bandShift(0, 400), -70 - 200);
    EXPECT_DOUBLE_EQ(shimmerPlan::bandShift(1, 400), 200 + 210);
    EXPECT_DOUBLE_EQ(shimmerPlan::phase(0.9), 0.5);
    EXPECT_DOUBLE_EQ(shimmerPlan::phase(1.8 * 3 + 0.45), 0.25);
    EXPECT_DOUBLE_EQ(shimmerPlan::borderStartAngle(0), 0);
    EXPECT_DOUBLE_EQ(shimmerPlan::borderStartAngle(1), 220) << "140 degrees clockwise a second";
}

TEST(ShimmerPlan, theSlicesHoldEveryPointOfTheBandAsItIsPainted)
{
    const double width = 300, height = 120;
    const double halfBand = shimmerPlan::bandWidth(width) / 2;
    const int slices = 8;
    for (const double phase : {0.05, 0.3, 0.5, 0.8}) {
        const auto found = shimmerPlan::sweepSlices(phase, width, height, slices);
        ASSERT_EQ(found.size(), static_cast<std::size_t>(slices));
        // The band as the shimmer paints it: moved to its place, then leaning.
        QTransform band;
        band.translate(width / 2 + shimmerPlan::bandShift(phase, width), height / 2);
        band.rotate(shimmerPlan::bandAngle);
        const QTransform toBand = band.inverted();
        int inBand = 0;
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; x += 3) {
                if (std::abs(toBand.map(QPointF(x, y)).x()) > halfBand)
                    continue;
                ++inBand;
                const auto& slice = found[static_cast<std::size_t>(y * slices / static_cast<int>(height))];
                EXPECT_TRUE(slice.top <= y && y <= slice.bottom && slice.left <= x && x <= slice.right)
                    << "phase " << phase << ": (" << x << ", " << y << ") lies in the band but in no slice";
            }
        double sliced = 0;
        for (const auto& slice : found)
            sliced += std::max(slice.right - slice.left, 0.0) * (slice.bottom - slice.top);
        EXPECT_LT(sliced, 1.3 * inBand * 9 + width * height / slices) << "the slices hug the band";
    }
}

struct PassesCase {
    const char* name;
    int height;
    double cornerRadius;
    int cornerRows; ///< rows at the top and at the bottom painted as rounded
};

class ShimmerPasses : public ::testing::TestWithParam<PassesCase> {};

TEST_P(ShimmerPasses, paintEveryRowOnceInShortPassesWithTheCornersApart)
{
    const auto [name, height, radius, cornerRows] = GetParam();
    const int passRows = 16;
    const auto passes = shimmerPlan::paintPasses(height, radius, passRows);
    int next = 0;
    for (const auto& pass : passes) {
        EXPECT_EQ(pass.top, next) << "no row skipped or painted twice";
        EXPECT_GT(pass.bottom, pass.top);
        EXPECT_LE(pass.bottom - pass.top, passRows);
        const bool inCorners = pass.top < cornerRows || pass.bottom > height - cornerRows;
        EXPECT_EQ(pass.rounded, inCorners) << "rows " << pass.top << " to " << pass.bottom;
        if (pass.top < cornerRows) {
            EXPECT_LE(pass.bottom, cornerRows) << "no pass holds both curved and straight rows";
        }
        next = pass.bottom;
    }
    EXPECT_EQ(next, height);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ShimmerPasses,
    ::testing::Values(PassesCase{"tallPreview", 500, 8, 8}, PassesCase{"cardOfFractionalRadius", 120, 9.5, 10},
                      PassesCase{"cornersTallerThanAPass", 200, 20, 20},
                      PassesCase{"squareRowKeepsTheBordersLines", 40, 0, 2},
                      PassesCase{"lowerThanItsTwoCorners", 36, 20, 36}),
    [](const auto& info) { return std::string(info.param.name); });

/// A grey card with a button, as a scene card under a running turn.
class ShimmerOverACard : public ::testing::Test {
protected:
    ShimmerOverACard()
    {
        QPalette grey;
        grey.setColor(QPalette::Window, cardColor);
        card_.setPalette(grey);
        card_.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&card_);
        layout->addWidget(button_, 0, Qt::AlignLeft | Qt::AlignTop);
        card_.resize(300, 120);
    }

    const QColor cardColor{110, 110, 120};
    QWidget card_;
    QPushButton* button_ = new QPushButton(QStringLiteral("Edit"));
    // At 0.9 s the sweep is half-way: the band's centre stands at
    // 150 + 52.5 (its width is 105 on a card 300 wide).
    WorkingShimmer* shimmer_ = new WorkingShimmer(&card_, 10, 1, [] { return 0.9; });
};

TEST_F(ShimmerOverACard, addsALimeLightAndATurningBorderAndLetsClicksThrough)
{
    card_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card_));
    EXPECT_FALSE(shimmer_->animating()) << "no frames while inactive";
    shimmer_->setActive(true);
    EXPECT_TRUE(shimmer_->animating());
    ASSERT_TRUE(test::waitUntil([&] { return shimmer_->visibility() == 1; }));
    EXPECT_EQ(shimmer_->geometry(), card_.rect());

    const QImage shot = test::screenshot(card_, "shimmer-over-card");
    const QColor middle = shot.pixelColor(202, 60);
    EXPECT_GT(middle.red(), cardColor.red() + 50) << "white light at the band's middle";
    const QColor side = shot.pixelColor(229, 60);
    EXPECT_GT(side.green() - cardColor.green(), side.red() - cardColor.red() + 10) << "lime light beside it";
    EXPECT_EQ(shot.pixelColor(40, 100), cardColor) << "away from the band and the border";
    EXPECT_NE(shot.pixelColor(100, 0), cardColor) << "the border";

    QSignalSpy clicks(button_, &QPushButton::clicked);
    QTest::mouseClick(card_.windowHandle(), Qt::LeftButton, {}, button_->geometry().center());
    EXPECT_EQ(clicks.count(), 1) << "the click reached the button below the shimmer";

    shimmer_->setActive(false);
    ASSERT_TRUE(test::waitUntil([&] { return !shimmer_->animating(); }));
    EXPECT_FALSE(shimmer_->isVisible());
    EXPECT_EQ(test::screenshot(card_, "shimmer-off").pixelColor(202, 60), cardColor);
}

TEST_F(ShimmerOverACard, paintsTheBorderAndTheLightOnEveryRowOfATallCard)
{
    // Painted a few rows at a time: no row between two passes is left out.
    card_.resize(300, 400);
    card_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card_));
    shimmer_->setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return shimmer_->visibility() == 1; }));
    const QImage shot = test::screenshot(card_, "shimmer-over-tall-card");
    // At 0.9 s the band's centre stands at x 202 on the middle row, leaning 18 degrees.
    const double lean = std::tan(qDegreesToRadians(shimmerPlan::bandAngle));
    for (int y = 0; y < card_.height(); ++y) {
        if (y >= 10 && y < card_.height() - 10) {
            EXPECT_NE(shot.pixelColor(0, y), cardColor) << "the border's left side on row " << y;
            EXPECT_NE(shot.pixelColor(299, y), cardColor) << "its right side on row " << y;
        }
        if (y < 2 || y >= card_.height() - 2)
            continue; // the border's lines lie over the light there
        const int centre = static_cast<int>(std::lround(202 - (y - 200) * lean));
        EXPECT_GT(shot.pixelColor(centre, y).red(), cardColor.red() + 50) << "the light on row " << y;
    }
}

TEST_F(ShimmerOverACard, stopsItsFramesWhenItIsTurnedOffBeforeItBecameVisible)
{
    // A turn that ends at once: the fade out starts from zero and ends at zero.
    card_.show();
    shimmer_->setActive(true);
    shimmer_->setActive(false);
    ASSERT_TRUE(test::waitUntil([&] { return !shimmer_->animating(); }));
    EXPECT_FALSE(shimmer_->isVisible());
    EXPECT_EQ(shimmer_->visibility(), 0);
}

TEST_F(ShimmerOverACard, followsTheSizeOfItsView)
{
    card_.show();
    shimmer_->setActive(true);
    card_.resize(400, 90);
    EXPECT_EQ(shimmer_->geometry(), QRect(0, 0, 400, 90));
}

/// A shimmer over a wide card, its time set by the test.
class ShimmerFrames : public ::testing::Test {
protected:
    ShimmerFrames()
    {
        card_.resize(400, 200);
        shimmer_->installEventFilter(&painted_);
    }

    /// Keeps the area of every paint of the shimmer.
    struct PaintedArea : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                area += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
        QRegion area;
    };

    double seconds_ = 0.9;
    QWidget card_;
    WorkingShimmer* shimmer_ = new WorkingShimmer(&card_, 10, 1, [this] { return seconds_; });
    PaintedArea painted_;
};

TEST_F(ShimmerFrames, aFrameRedrawsTheBandWhereItWasAndIsAndTheBorderAlone)
{
    card_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card_));
    shimmer_->setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return shimmer_->visibility() == 1; }));
    QCoreApplication::processEvents();
    painted_.area = {};
    // The band's centre moves from x 270 (0.9 s, half-way) to about 308.
    seconds_ = 1.0;
    ASSERT_TRUE(test::waitUntil([&] { return painted_.area.contains(QPoint(308, 100)); }));
    EXPECT_TRUE(painted_.area.contains(QPoint(262, 100))) << "where the band was";
    for (const QPoint border : {QPoint(1, 100), QPoint(398, 100), QPoint(200, 1), QPoint(200, 198), QPoint(3, 3)})
        EXPECT_TRUE(painted_.area.contains(border)) << "the turning border at " << border.x() << ", " << border.y();
    EXPECT_FALSE(painted_.area.contains(QPoint(80, 100))) << "nothing moved there";
    EXPECT_FALSE(painted_.area.contains(QPoint(150, 100)));
}

} // namespace
} // namespace zoetra::workingIndicatorsTest
