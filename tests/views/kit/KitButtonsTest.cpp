// The view kit's buttons: each kind draws in the colours of the window it sits
// in, measures the title it shows, and an icon-only button always has a name.
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/FocusRing.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/onboarding/DarkScheme.hpp"

#include "testing/WidgetShots.hpp"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace zoetra {
namespace {

/// `color` laid over the opaque `background`.
QColor over(const QColor& color, const QColor& background)
{
    const double alpha = color.alphaF();
    const auto mix = [alpha](int top, int bottom) { return int(std::lround(top * alpha + bottom * (1 - alpha))); };
    return QColor(mix(color.red(), background.red()), mix(color.green(), background.green()),
                  mix(color.blue(), background.blue()));
}

/// True when some pixel of `shot` is within `tolerance` of `color`.
bool shows(const QImage& shot, const QColor& color, int tolerance = 10)
{
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (test::near(shot.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

enum class Surface { light, dark };

/// A window of the application's light look or of the welcome window's dark
/// one, holding one button.
class ButtonOnSurface {
public:
    ButtonOnSurface(Surface surface, Button* button) : button_(button)
    {
        if (surface == Surface::dark)
            applyDarkScheme(window_);
        window_.setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(&window_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button_);
        window_.resize(window_.sizeHint());
        window_.show();
    }
    QImage shot(const QString& name) { return test::screenshot(window_, name); }
    QColor background() const { return window_.palette().color(QPalette::Window); }
    Button& button() { return *button_; }

private:
    QWidget window_;
    Button* button_;
};

TEST(Button, titleOnlyKindsDrawTheirTitleInTheWindowsColours)
{
    // The window's accent and text colours, as its palette has them.
    const auto accent = [](const QPalette& palette) { return palette.color(QPalette::Highlight); };
    const auto secondary = [](const QPalette& palette) {
        const QColor text = palette.color(QPalette::WindowText);
        return brand::withOpacity(text, text.alphaF() * 0.6);
    };
    const auto red = [](const QPalette&) { return semantic::red(); };
    struct Case {
        const char* name;
        Button::Kind kind;
        Surface surface;
        std::function<QColor(const QPalette&)> title;
    };
    const Case cases[] = {
        {"borderless-light", Button::Kind::borderless, Surface::light, accent},
        {"borderless-dark", Button::Kind::borderless, Surface::dark, [](const QPalette&) { return brand::lime(); }},
        {"destructive-light", Button::Kind::destructive, Surface::light, red},
        {"plain-light", Button::Kind::plain, Surface::light, secondary},
        {"plain-dark", Button::Kind::plain, Surface::dark, secondary},
    };
    for (const auto& [name, kind, surface, title] : cases) {
        auto* button = new Button(kind, QStringLiteral("Remove"));
        button->setFont(brand::systemFont(28, QFont::Black));
        ButtonOnSurface window(surface, button);
        const QImage shot = window.shot(QStringLiteral("button-") + QLatin1String(name));
        EXPECT_TRUE(shows(shot, over(title(button->palette()), window.background()))) << name;
        EXPECT_TRUE(test::near(shot.pixelColor(0, 0), window.background())) << name << ": no shape behind the title";
    }
}

TEST(Button, theAccentButtonIsFilledWithTheWindowsAccentAndFadesWhenDisabled)
{
    struct Case {
        const char* name;
        Surface surface;
        bool enabled;
        double fillOpacity;
    };
    const Case cases[] = {
        {"accent-light", Surface::light, true, 1},
        {"accent-dark", Surface::dark, true, 1},
        {"accent-light-disabled", Surface::light, false, 0.4},
    };
    for (const auto& [name, surface, enabled, fillOpacity] : cases) {
        ButtonOnSurface window(surface, new Button(Button::Kind::accent, QStringLiteral("Send")));
        window.button().setEnabled(enabled);
        const QColor accent = window.button().palette().color(QPalette::Active, QPalette::Highlight);
        if (surface == Surface::dark) {
            EXPECT_EQ(accent, brand::lime()) << "the welcome window's tint";
        }
        const QImage shot = window.shot(QStringLiteral("button-") + QLatin1String(name));
        const QColor fill = over(brand::withOpacity(accent, fillOpacity), window.background());
        EXPECT_TRUE(test::near(shot.pixelColor(4, window.button().height() / 2), fill, 3)) << name;
    }
}

TEST(Button, measuresTheTitleAsShownWithAnEscapedAmpersandAsOne)
{
    // A borderless button draws its title in its own font.
    const Button one(Button::Kind::borderless, QStringLiteral("Create && Draft"));    // shows "Create & Draft"
    const Button two(Button::Kind::borderless, QStringLiteral("Create &&&& Draft"));  // shows "Create && Draft"
    const Button longer(Button::Kind::borderless, QStringLiteral("Create && Draft Storyboard"));
    const double ampersand = QFontMetricsF(one.font()).horizontalAdvance(QLatin1Char('&'));
    EXPECT_NEAR(two.sizeHint().width() - one.sizeHint().width(), ampersand, 1.0) << "each shown ampersand counts once";
    EXPECT_GT(longer.sizeHint().width(), one.sizeHint().width());
}

TEST(Button, titleOnlyKindsAreAsTallAsTheirFont)
{
    for (const double size : {11.0, 24.0}) {
        Button button(Button::Kind::borderless, QStringLiteral("Open Chat"));
        button.setFont(brand::systemFont(size));
        EXPECT_GE(button.sizeHint().height(), QFontMetrics(button.font()).height()) << size;
        EXPECT_GE(button.sizeHint().width(), QFontMetrics(button.font()).horizontalAdvance(button.text())) << size;
    }
}

TEST(Button, showsOneRingWhileTheKeyboardHasBroughtTheFocusThere)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* plain = new Button(Button::Kind::borderless, QStringLiteral("Search again"));
    auto* stop = new Button(Button::Kind::plain, QStringLiteral("Back"));
    KeyboardStop::onButton(*stop);
    for (QWidget* widget : std::initializer_list<QWidget*>{field, plain, stop})
        row->addWidget(widget);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto ringsShown = [](const Button& button) {
        const auto rings = button.findChildren<FocusRing*>();
        return std::count_if(rings.begin(), rings.end(), [](const FocusRing* ring) { return ring->isVisible(); });
    };
    const struct {
        const char* name;
        Button* button;
        Qt::FocusReason reason;
        long rings;
    } cases[] = {
        {"a button reached by Tab", plain, Qt::TabFocusReason, 1},
        {"by Shift+Tab", plain, Qt::BacktabFocusReason, 1},
        {"a clicked button", plain, Qt::MouseFocusReason, 0},
        {"a stop reached by Tab: its own ring alone", stop, Qt::TabFocusReason, 1},
    };
    for (const auto& c : cases) {
        field->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(ringsShown(*plain) + ringsShown(*stop), 0) << c.name << ": no ring once the focus left";
        c.button->setFocus(c.reason);
        EXPECT_EQ(ringsShown(*c.button), c.rings) << c.name;
    }
}

TEST(IconButton, carriesTheNameItWasMadeWithToAssistiveTechnology)
{
    IconButton button(QStringLiteral("xmark"), QStringLiteral("Dismiss"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Dismiss"));
    EXPECT_EQ(face->role(), QAccessible::Button);
}

TEST(IconButton, drawsItsSymbolOnlyWhileShownAndLetsClicksThroughWhileHidden)
{
    QWidget window;
    window.setAutoFillBackground(true);
    auto* button = new IconButton(QStringLiteral("xmark"), QStringLiteral("Remove"), &window);
    button->setSymbolSize(16);
    button->setInk(Qt::black);
    button->resize(button->sizeHint());
    window.resize(40, 40);
    window.show();

    button->setOpacity(0);
    EXPECT_FALSE(shows(test::screenshot(window, QStringLiteral("icon-button-hidden")), Qt::black, 80));
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));

    button->setOpacity(1);
    EXPECT_TRUE(shows(test::screenshot(window, QStringLiteral("icon-button-shown")), Qt::black, 80));
    EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace zoetra
