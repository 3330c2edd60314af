// What the X server shows of the windows and popovers that open over the main
// window: on a plain X screen, without a compositor, a window that is never
// painted, or paints only part of itself, shows black; with one, what it
// leaves unpainted shows the windows beneath.
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/views/artdirection/ArtDirectionHeader.hpp"
#include "app/views/history/HistoryControls.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/strip/TransitionButton.hpp"
#include "kit/core/editing/SceneEditor.hpp"

#include "testing/AppOnScreen.hpp"
#include "testing/Compositor.hpp"
#include "testing/FixtureSite.hpp"
#include "testing/ScreenCapture.hpp"

#include <QApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

using test::blackPixels;
using test::screenOf;

template <class Widget>
Widget* visibleWidget(const std::function<bool(Widget&)>& matches = [](Widget&) { return true; })
{
    for (QWidget* window : QApplication::topLevelWidgets())
        for (Widget* widget : window->findChildren<Widget*>())
            if (widget->isVisible() && matches(*widget))
                return widget;
    return nullptr;
}

/// The real application with the sample open, recording where the keyboard goes.
class WindowsOnScreen : public test::AppOnScreen {
protected:
    // The application goes first: its windows move the keyboard as they close.
    void TearDown() override { app.reset(); }

    /// Each widget the keyboard went to, in order.
    std::vector<QWidget*> focused;
};

TEST_F(WindowsOnScreen, fromWebsiteOpensAFieldThatReadsTheSiteTyped)
{
    test::FixtureSite site;
    site.page("/", "<html><head><title>Brand</title></head><body style='background:#123456'>Hi</body></html>");
    QToolButton* artDirection = visibleWidget<QToolButton>([](QToolButton& b) { return b.text() == "Art Direction"; });
    ASSERT_NE(artDirection, nullptr);
    test::clickAsThePointerDoes(*artDirection);
    ArtDirectionHeader* header = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (header = visibleWidget<ArtDirectionHeader>()) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(header->window()));
    QPushButton* fromWebsite = nullptr;
    for (QPushButton* button : header->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("From Website\u2026"))
            fromWebsite = button;
    ASSERT_NE(fromWebsite, nullptr);
    QObject::connect(qApp, &QApplication::focusChanged, header, [this](QWidget*, QWidget* to) { focused.push_back(to); });
    test::clickAsThePointerDoes(*fromWebsite);
    ASSERT_TRUE(test::waitUntil([&] { return header->websitePopover() != nullptr; }));
    AnchoredPopover& popover = *header->websitePopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    ASSERT_TRUE(test::waitUntil([&] { return blackPixels(screenOf(popover, "website-popover"), popover.rect()) == 0; }, 10s))
        << "the popover is drawn on the screen, not left black: "
        << blackPixels(screenOf(popover, "website-popover"), popover.rect()) << " black pixels";

    QLineEdit* address = popover.findChild<QLineEdit*>();
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(std::find(focused.begin(), focused.end(), address) != focused.end()) << "the address takes the keyboard";
    QTest::keyClicks(address, QString::fromStdString(site.address()));
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return !site.requests.empty(); }, 60s)) << "the site was asked for its page";
}

/// How many 3×3 squares of `widget`'s rectangle the X server shows black now
/// that were not black in `before`, a shot of the whole screen: what was never
/// painted, not the strokes of dark text.
int newBlackSquares(QWidget& widget, const QImage& before, const QString& name)
{
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    const QImage now = screenOf(widget, name);
    const auto black = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness() < 8; };
    int count = 0;
    for (int y = 0; y + 2 < now.height(); ++y)
        for (int x = 0; x + 2 < now.width(); ++x) {
            bool square = true;
            for (int dy = 0; dy < 3 && square; ++dy)
                for (int dx = 0; dx < 3 && square; ++dx)
                    square = black(now, x + dx, y + dy) && !black(before, origin.x() + x + dx, origin.y() + y + dy);
            count += square ? 1 : 0;
        }
    return count;
}

/// The pixels of `image` `inset` in from each of its four corners.
std::array<QColor, 4> cornersOf(const QImage& image, int inset)
{
    const int right = image.width() - 1 - inset;
    const int bottom = image.height() - 1 - inset;
    return {image.pixelColor(inset, inset), image.pixelColor(right, inset), image.pixelColor(inset, bottom),
            image.pixelColor(right, bottom)};
}

/// Opens the popover that `open` makes and waits until the X server shows it
/// whole: never black. Where a compositor runs, a popover has rounded corners
/// that show the window beneath, whether or not it ran when the popover was
/// made; elsewhere it fills its square corners itself rather than leave them
/// to a mask the X server may never apply.
void expectDrawnWhole(const std::function<AnchoredPopover*()>& open, const QString& name, bool composing)
{
    const QImage before = test::screenArea(QGuiApplication::primaryScreen()->geometry());
    AnchoredPopover* popover = open();
    ASSERT_NE(popover, nullptr) << name.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover)) << name.toStdString();
    EXPECT_TRUE(popover->isTranslucent()) << name.toStdString() << ": the X server offers a 32-bit visual";
    const bool rounded = popover->isRounded();
    EXPECT_EQ(rounded, composing) << name.toStdString();
    const QPoint origin = popover->mapToGlobal(QPoint(0, 0));
    const QImage under = before.copy(QRect(origin, popover->size()));
    // Shown once most of its rectangle has changed: a compositor draws a new window a moment later.
    const auto changed = [&](const QImage& now) {
        int count = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                count += now.pixel(x, y) != under.pixel(x, y) ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(test::waitUntil([&] { return changed(screenOf(*popover, name)) > under.width() * under.height() / 3; }, 10s))
        << name.toStdString() << ": the popover never showed";
    EXPECT_TRUE(test::waitUntil([&] { return newBlackSquares(*popover, before, name) == 0; }, 10s))
        << name.toStdString() << ": " << newBlackSquares(*popover, before, name) << " black squares";
    const QImage shot = screenOf(*popover, name);
    // Rounded, the very corner shows the window beneath; square, the panel's
    // fill lies just inside its border there.
    const int inset = rounded ? 0 : 3;
    const std::array<QColor, 4> beneath = cornersOf(under, inset);
    const std::array<QColor, 4> corners = cornersOf(shot, inset);
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        // Beneath may be the live preview, which moves on: rounded, a corner
        // shows neither black nor the panel.
        const bool expected = rounded ? corners[corner].lightness() >= 8 &&
                                            corners[corner].rgb() != semantic::controlBackground().rgb()
                                      : test::near(corners[corner], semantic::controlBackground(), 4);
        EXPECT_TRUE(expected) << name.toStdString() << ", corner " << corner << ": "
                              << corners[corner].name().toStdString() << ", before "
                              << beneath[corner].name().toStdString();
    }
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3).rgb(), semantic::controlBackground().rgb()) << name.toStdString();
    popover->close();
}

/// The versions list, the transition picker and the font list, each opened
/// over the main window with the sample's caption layer selected.
void expectEveryPopoverDrawnWhole(AppModel& model, bool composing)
{
    const QString desktop = composing ? QStringLiteral("-composed") : QString();
    model.navigation().selectScene(model.openProject().scenes().front().sceneId);
    expectDrawnWhole(
        [] {
            HistoryControls* history = visibleWidget<HistoryControls>();
            if (!history || !test::waitUntil([&] { return history->versionsButton()->isEnabled(); }, 20s))
                return static_cast<AnchoredPopover*>(nullptr);
            test::clickAsThePointerDoes(*history->versionsButton());
            test::waitUntil([&] { return history->versionsList() != nullptr; });
            return history->versionsList();
        },
        "versions-popover" + desktop, composing);
    expectDrawnWhole(
        [] {
            TransitionButton* transition = visibleWidget<TransitionButton>();
            if (!transition)
                return static_cast<AnchoredPopover*>(nullptr);
            test::clickAsThePointerDoes(*transition);
            test::waitUntil([&] { return transition->isOpen(); });
            return transition->popover();
        },
        "transition-popover" + desktop, composing);
    model.navigation().selectScene("02-beat");
    model.navigation().select(LayerRef("caption", false));
    model.windowState().showSidebarTab(SidebarTab::design);
    expectDrawnWhole(
        [] {
            // The Design tab builds its fields anew as the selection settles:
            // a click may meet a field on its way out.
            QPointer<FontPicker> font;
            test::waitUntil([&] {
                if (font && font->list() && font->list()->isVisible())
                    return true;
                if ((font = visibleWidget<FontPicker>()))
                    test::clickAsThePointerDoes(*font);
                return false;
            }, 20s);
            return font ? font->list() : nullptr;
        },
        "font-popover" + desktop, composing);
}

TEST_F(WindowsOnScreen, thePopoversOverTheMainWindowShowNoBlackWithOrWithoutACompositor)
{
    // A second version, so that the list of versions opens.
    ASSERT_TRUE(test::waitUntil([&] { return model().editHistory().position().has_value(); }, 20s));
    model().editScene(model().openProject().scenes().front().sceneId, "Renamed",
                      [](SceneEditor& scene) { scene.setSceneField("name", JSONValue("Checked on the screen")); });
    model().editHistory().recordProjectVersion("Renamed");
    {
        SCOPED_TRACE("a plain X desktop");
        expectEveryPopoverDrawnWhole(model(), false);
    }
    // The transition picker keeps the popover it first opened, made before any compositor ran.
    const QPointer<AnchoredPopover> transitionPopover = visibleWidget<TransitionButton>()->popover();
    ASSERT_NE(transitionPopover, nullptr);
    {
        SCOPED_TRACE("a desktop that composes, started after the application");
        test::Compositor composing;
        expectEveryPopoverDrawnWhole(model(), true);
        EXPECT_EQ(visibleWidget<TransitionButton>()->popover(), transitionPopover.data())
            << "the popover opened before the compositor started is the one shown";
    }
    {
        SCOPED_TRACE("the compositor gone again");
        expectEveryPopoverDrawnWhole(model(), false);
    }
}

} // namespace
} // namespace zoetra

