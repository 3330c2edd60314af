#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/onboarding/FloatingMark.hpp"
#include "app/views/onboarding/ReadyStep.hpp"
#include "app/views/artdirection/SwatchCard.hpp"
#include "app/views/kit/BrandBackdrop.hpp"
#include "app/views/kit/DisclosureChevron.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/TurningChevron.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/timeline/PlayPauseButton.hpp"

#include "testing/WaitUntil.hpp"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// Every test leaves motion as it found it: full.
class Motion : public ::testing::Test {
protected:
    ~Motion() override { motion::setReduced(false); }

    /// A shown window holding `widget`.
    QWidget& onScreen(QWidget* widget)
    {
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        column->addWidget(widget);
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        return *window_;
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(Motion, springCurvesStartAtRestOvershootAndEndExactlyInPlace)
{
    struct Spring {
        double response, damping;
        std::function<void(QVariantAnimation&)> shape;
    };
    const Spring springs[] = {
        {0.2, 0.85, [](QVariantAnimation& a) { motion::shapeAsSpring<0.2, 0.85>(a); }},
        {0.25, 0.85, [](QVariantAnimation& a) { motion::shapeAsSpring<0.25, 0.85>(a); }},
        {0.4, 0.6, [](QVariantAnimation& a) { motion::shapeAsSpring<0.4, 0.6>(a); }},
    };
    for (const auto& spring : springs) {
        SCOPED_TRACE(testing::Message() << spring.response << " s, " << spring.damping);
        QVariantAnimation animation;
        spring.shape(animation);
        EXPECT_EQ(animation.duration(), motion::springMilliseconds(spring.response, spring.damping));
        // A spring of response r settles within about 1.2 r at these dampings.
        EXPECT_GT(animation.duration(), spring.response * 1000 * 0.8);
        EXPECT_LT(animation.duration(), spring.response * 1000 * 2.2);
        const QEasingCurve curve = animation.easingCurve();
        EXPECT_DOUBLE_EQ(curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
        double highest = 0;
        for (int step = 1; step < 100; ++step)
            highest = std::max(highest, curve.valueForProgress(step / 100.0));
        EXPECT_GT(highest, 1.0) << "an underdamped spring overshoots";
        EXPECT_LT(highest, 1.3);
    }
}

TEST_F(Motion, anAnimationOffScreenOrWithMotionReducedEndsAtOnce)
{
    QWidget hidden;
    QVariantAnimation offScreen;
    offScreen.setStartValue(0.0);
    offScreen.setEndValue(1.0);
    offScreen.setDuration(10'000);
    QSignalSpy offScreenEnded(&offScreen, &QAbstractAnimation::finished);
    motion::start(offScreen, &hidden);
    EXPECT_EQ(offScreenEnded.count(), 1);
    EXPECT_EQ(offScreen.currentValue().toDouble(), 1.0);

    auto* shown = new QWidget;
    onScreen(shown);
    motion::setReduced(true);
    QVariantAnimation reduced;
    reduced.setStartValue(0.0);
    reduced.setEndValue(1.0);
    reduced.setDuration(10'000);
    motion::start(reduced, shown);
    EXPECT_EQ(reduced.state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(reduced.currentValue().toDouble(), 1.0);
}

TEST_F(Motion, aRunningAnimationEndsInItsFinalStateWhenItsWindowHidesOrMotionIsReduced)
{
    auto* shown = new QWidget;
    QWidget& window = onScreen(shown);
    for (const bool byHiding : {true, false}) {
        SCOPED_TRACE(byHiding ? "window hidden" : "motion reduced");
        if (!window.isVisible())
            window.show();
        motion::setReduced(false);
        QVariantAnimation animation;
        animation.setStartValue(0.0);
        animation.setEndValue(1.0);
        animation.setDuration(10'000);
        motion::start(animation, shown);
        ASSERT_EQ(animation.state(), QAbstractAnimation::Running);
        if (byHiding)
            window.hide();
        else
            motion::setReduced(true);
        EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(animation.currentValue().toDouble(), 1.0);
    }
}

TEST_F(Motion, eachViewMotionRunsOnScreenAndSettlesInItsEndStateOrJumpsThereWhenReduced)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<void(QWidget*, bool)> change;
        std::function<double(QWidget*)> progress;
        double closed, open;
    };
    const Case cases[] = {
        {"play/pause symbol replacement", [] { return new PlayPauseButton; },
         [](QWidget* w, bool on) { static_cast<PlayPauseButton*>(w)->setPlaying(on); },
         [](QWidget* w) {
             auto* button = static_cast<PlayPauseButton*>(w);
             return button->playing() ? button->replacement() : 1 - button->replacement();
         },
         0, 1},
        {"disclosure chevron", [] { return new DisclosureChevron(9, Qt::gray); },
         [](QWidget* w, bool on) { static_cast<DisclosureChevron*>(w)->setOpen(on); },
         [](QWidget* w) { return static_cast<DisclosureChevron*>(w)->turn().angle(); }, 0, 90},
        {"inspector section chevron", [] { return new SectionToggle(QStringLiteral("Transform")); },
         [](QWidget* w, bool on) { static_cast<SectionToggle*>(w)->setChecked(on); },
         [](QWidget* w) { return static_cast<SectionToggle*>(w)->chevron().angle(); }, 0, 90},
        {"swatch card's colour well and remove button on hover",
         [] { return new SwatchCard(ArtDirection::Swatch{"Lime", "#C6F432", "Accents"}); },
         [](QWidget* w, bool on) {
             QEvent crossing(on ? QEvent::Enter : QEvent::Leave);
             QCoreApplication::sendEvent(w, &crossing);
         },
         [](QWidget* w) { return static_cast<SwatchCard*>(w)->reveal(); }, 0, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        motion::setReduced(false);
        QWidget* widget = each.make();
        onScreen(widget);
        each.change(widget, true);
        EXPECT_NE(each.progress(widget), each.open) << "it moves rather than jumping";
        EXPECT_TRUE(test::waitUntil([&] { return each.progress(widget) == each.open; }));
        motion::setReduced(true);
        each.change(widget, false);
        EXPECT_EQ(each.progress(widget), each.closed) << "with motion reduced it takes its place at once";
    }
}

TEST_F(Motion, ambientMotionStandsStillWithMotionReducedAndMovesWithout)
{
    struct Case {
        const char* name;
        std::function<QWidget*(ReferenceClock)> make;
    };
    const Case cases[] = {
        {"backdrop squares",
         [](ReferenceClock clock) {
             return new BrandBackdrop({{0.2, 0.3}, {0.6, 0.5}, {0.8, 0.2}}, std::move(clock));
         }},
        {"floating mark", [](ReferenceClock clock) { return new FloatingMark(96, std::move(clock)); }},
        {"ready step rings",
         [](ReferenceClock clock) { return new ReadyStep("Claude Code", "Sonnet", std::move(clock)); }},
        {"working shimmer",
         [](ReferenceClock clock) {
             auto* card = new QWidget;
             card->setFixedSize(240, 140);
             auto* shimmer = new WorkingShimmer(card, 10, 1, std::move(clock));
             shimmer->setActive(true);
             return card;
         }},
    };
    for (const bool reduce : {true, false}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(testing::Message() << each.name << (reduce ? ", motion reduced" : ", full motion"));
            motion::setReduced(reduce);
            double now = 1000;
            QWidget* widget = each.make([&now] { return now; });
            widget->setFixedSize(widget->sizeHint().expandedTo(QSize(240, 140)));
            onScreen(widget);
            const QImage before = widget->grab().toImage();
            now += 1.3;
            if (reduce) {
                QCoreApplication::processEvents();
                EXPECT_EQ(widget->grab().toImage(), before) << "nothing moves on its own";
            } else {
                EXPECT_TRUE(test::waitUntil([&] { return widget->grab().toImage() != before; }))
                    << "it moves as time passes";
            }
        }
    }
}

} // namespace
} // namespace zoetra
