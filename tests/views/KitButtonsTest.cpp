// The view kit's buttons: each kind draws in the colours of the window it sits
// in, measures the title it shows, and an icon-only button always has a name.
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/onboarding/DarkScheme.hpp"

#include "testing/WidgetShots.hpp"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <gtest/gtest.h>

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
    struct Case {
        const char* name;
        Button::Kind kind;
        Surface surface;
        QColor title;
    };
    const Case cases[] = {
        {"borderless-light", Button::Kind::borderless, Surface::light, semantic::accent()},
        {"borderless-dark", Button::Kind::borderless, Surface::dark, brand::lime()},
        {"destructive-light", Button::Kind::destructive, Surface::light, semantic::red()},
        {"plain-light", Button::Kind::plain, Surface::light, QColor(0, 0, 0, int(217 * 0.6))},
        {"plain-dark", Button::Kind::plain, Surface::dark, brand::withOpacity(Qt::white, 0.6)},
    };
    for (const auto& [name, kind, surface, title] : cases) {
        auto* button = new Button(kind, QStringLiteral("Remove"));
        button->setFont(brand::systemFont(28, QFont::Black));
        ButtonOnSurface window(surface, button);
        const QImage shot = window.shot(QStringLiteral("button-") + QLatin1String(name));
        EXPECT_TRUE(shows(shot, over(title, window.background()))) << name;
        EXPECT_TRUE(test::near(shot.pixelColor(0, 0), window.background())) << name << ": no shape behind the title";
    }
}

TEST(Button, theAccentButtonIsFilledWithTheWindowsAccentAndFadesWhenDisabled)
{
    struct Case {
        const char* name;
        Surface surface;
        bool enabled;
        QColor fill;
    };
    const Case cases[] = {
        {"accent-light", Surface::light, true, semantic::accent()},
        {"accent-dark", Surface::dark, true, brand::lime()},
        {"accent-light-disabled", Surface::light, false, brand::withOpacity(semantic::accent(), 0.4)},
    };
    for (const auto& [name, surface, enabled, fill] : cases) {
        ButtonOnSurface window(surface, new Button(Button::Kind::accent, QStringLiteral("Send")));
        window.button().setEnabled(enabled);
        const QImage shot = window.shot(QStringLiteral("button-") + QLatin1String(name));
        EXPECT_TRUE(test::near(shot.pixelColor(4, window.button().height() / 2), over(fill, window.background()), 3))
            << name;
    }
}

TEST(Button, measuresTheTitleAsShownWithAnEscapedAmpersandAsOne)
{
    const Button escaped(Button::Kind::accent, QStringLiteral("Create && Draft"));
    const Button plain(Button::Kind::accent, QStringLiteral("Create & Draft"));
    const Button longer(Button::Kind::accent, QStringLiteral("Create && Draft Storyboard"));
    EXPECT_EQ(escaped.sizeHint(), plain.sizeHint());
    EXPECT_GT(longer.sizeHint().width(), escaped.sizeHint().width());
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
