// What the X server shows of the windows and popovers that open over the main
// window: a plain X screen has no compositor, so a window that is never
// painted, or paints only part of itself, shows black there.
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

/// A click on the middle of `widget` that reaches the window as the window
/// system's own events do, rather than straight at the widget.
void clickAsThePointerDoes(QWidget& widget)
{
    QWidget& window = *widget.window();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, widget.rect().center()));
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
    clickAsThePointerDoes(*artDirection);
    ArtDirectionHeader* header = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (header = visibleWidget<ArtDirectionHeader>()) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(header->window()));
    QPushButton* fromWebsite = nullptr;
    for (QPushButton* button : header->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("From Website\u2026"))
            fromWebsite = button;
    ASSERT_NE(fromWebsite, nullptr);
    QObject::connect(qApp, &QApplication::focusChanged, header, [this](QWidget*, QWidget* to) { focused.push_back(to); });
    clickAsThePointerDoes(*fromWebsite);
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

/// Opens the popover that `open` makes and waits until the X server shows it
/// whole: its rounded corners show the window beneath, never black.
void expectDrawnWhole(const std::function<AnchoredPopover*()>& open, const QString& name)
{
    const QImage before = test::screenArea(QGuiApplication::primaryScreen()->geometry());
    AnchoredPopover* popover = open();
    ASSERT_NE(popover, nullptr) << name.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover)) << name.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return newBlackSquares(*popover, before, name) == 0; }, 10s))
        << name.toStdString() << ": " << newBlackSquares(*popover, before, name) << " black squares";
    // No compositor runs here: the popover fills its corners itself rather
    // than leave them to a mask the X server may never apply.
    const QImage shot = screenOf(*popover, name);
    EXPECT_EQ(shot.pixelColor(3, 3).rgb(), semantic::controlBackground().rgb()) << name.toStdString();
    popover->close();
}

TEST_F(WindowsOnScreen, thePopoversOverTheMainWindowShowNoBlack)
{
    // A second version, so that the list of versions opens.
    ASSERT_TRUE(test::waitUntil([&] { return model().editHistory().position().has_value(); }, 20s));
    model().editScene(model().openProject().scenes().front().sceneId, "Renamed",
                      [](SceneEditor& scene) { scene.setSceneField("name", JSONValue("Checked on the screen")); });
    model().editHistory().recordProjectVersion("Renamed");
    expectDrawnWhole(
        [] {
            HistoryControls* history = visibleWidget<HistoryControls>();
            if (!history || !test::waitUntil([&] { return history->versionsButton()->isEnabled(); }, 20s))
                return static_cast<AnchoredPopover*>(nullptr);
            clickAsThePointerDoes(*history->versionsButton());
            test::waitUntil([&] { return history->versionsList() != nullptr; });
            return history->versionsList();
        },
        "versions-popover");
    expectDrawnWhole(
        [] {
            TransitionButton* transition = visibleWidget<TransitionButton>();
            if (!transition)
                return static_cast<AnchoredPopover*>(nullptr);
            clickAsThePointerDoes(*transition);
            test::waitUntil([&] { return transition->isOpen(); });
            return transition->popover();
        },
        "transition-popover");
    model().navigation().selectScene("02-beat");
    model().navigation().select(LayerRef("caption", false));
    model().windowState().showSidebarTab(SidebarTab::design);
    expectDrawnWhole(
        [] {
            // The Design tab builds its fields anew as the selection settles:
            // a click may meet a field on its way out.
            QPointer<FontPicker> font;
            test::waitUntil([&] {
                if (font && font->list())
                    return true;
                if ((font = visibleWidget<FontPicker>()))
                    clickAsThePointerDoes(*font);
                return false;
            }, 20s);
            return font ? font->list() : nullptr;
        },
        "font-popover");
}

} // namespace
} // namespace zoetra

