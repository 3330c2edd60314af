// What the X server shows of the windows and popovers that open over the main
// window: a plain X screen has no compositor, so a window that is never
// painted, or paints only part of itself, shows black there.
#include "app/views/artdirection/ArtDirectionHeader.hpp"
#include "app/views/kit/AnchoredPopover.hpp"

#include "testing/AppOnScreen.hpp"
#include "testing/FixtureSite.hpp"
#include "testing/ScreenCapture.hpp"

#include <QApplication>
#include <QLineEdit>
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

} // namespace
} // namespace zoetra
