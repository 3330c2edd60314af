// The main windows at the device pixel ratio of the run (CTest runs this
// binary at QT_SCALE_FACTOR 1.5 and 2): no label or button cuts its text.
// Sizes in points with fonts rounded to device pixels are where a text a
// fraction wider than its box shows first.
#include "app/session/AppModel.hpp"
#include "app/views/window/MainWindow.hpp"
#include "app/views/agentsetup/AgentSetupView.hpp"
#include "app/views/kit/ElidedLabel.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/Tile.hpp"
#include "app/views/kit/ToolTipNamedButtons.hpp"
#include "app/views/onboarding/OnboardingFlow.hpp"
#include "app/views/settings/SettingsView.hpp"
#include "app/views/window/ContentView.hpp"
#include "app/views/kit/Sheet.hpp"
#include "app/views/concerns/ModelViews.hpp"

#include "testing/FakeWebPage.hpp"
#include "testing/ModelRig.hpp"
#include "testing/ProjectFixture.hpp"
#include "testing/WidgetShots.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// "Class "text" in Parent < Grandparent …", enough to find the widget.
std::string describe(const QWidget& widget, const QString& text)
{
    std::string description = std::string(widget.metaObject()->className()) + " \"" + text.toStdString() + "\"";
    const char* separator = " in ";
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        description += separator;
        description += parent->metaObject()->className();
        separator = " < ";
    }
    return description;
}

/// True when the label draws less than its whole text: narrower than one
/// line of it, or, wrapping, lower than its lines at its width. Labels that
/// may be cut by design (an ignored width, or eliding with "…") are fine.
bool cutsItsText(const QLabel& label)
{
    if (label.text().isEmpty() || label.textFormat() == Qt::RichText || qobject_cast<const ElidedLabel*>(&label) ||
        label.sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return false;
    if (label.wordWrap())
        return label.heightForWidth(label.width()) > label.height();
    const QSize needed = label.minimumSizeHint();
    return needed.width() > label.width() || needed.height() > label.height();
}

/// True when the button's title is wider or taller than the button. A tile
/// elides its title to the room there is, by design.
bool cutsItsTitle(const QAbstractButton& button)
{
    if (button.text().isEmpty() || qobject_cast<const Tile*>(&button))
        return false;
    const QSize title = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    return title.width() > button.width() || title.height() > button.height();
}

/// The visible labels and buttons of `window` that cut their text.
std::vector<std::string> cutTexts(QWidget& window)
{
    std::vector<std::string> offenders;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        if (const auto* label = qobject_cast<QLabel*>(widget); label && cutsItsText(*label))
            offenders.push_back(describe(*label, label->text()));
        if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && cutsItsTitle(*button))
            offenders.push_back(describe(*button, button->text()));
    }
    return offenders;
}

std::string listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

TEST(CutTextCheck, findsThePlantedCutsAndPassesTextsThatFit)
{
    QWidget window;
    const QString text = QStringLiteral("A title far too long for twenty points");
    auto* narrow = new QLabel(text, &window);
    narrow->setGeometry(0, 0, 20, 30);
    auto* wrapping = new QLabel(text, &window);
    wrapping->setWordWrap(true);
    wrapping->setGeometry(0, 40, 60, 12);
    auto* button = new QPushButton(text, &window);
    button->setGeometry(0, 60, 30, 30);
    auto* fitting = new QLabel(QStringLiteral("Fits"), &window);
    fitting->resize(fitting->sizeHint());
    auto* cutByDesign = new ElidedLabel(&window);
    cutByDesign->setText(text);
    cutByDesign->setGeometry(0, 100, 20, 30);
    auto* elidingTile = new Tile(TileLook{}, &window);
    elidingTile->setText(text);
    elidingTile->setGeometry(0, 140, 20, 30);
    window.show();
    EXPECT_EQ(cutTexts(window).size(), 3u) << listed(cutTexts(window));
}

/// The name of a screenshot of this run: the view and the device pixel ratio.
QString shotName(const char* view)
{
    return QStringLiteral("scaled-%1-at-%2").arg(QLatin1String(view)).arg(qApp->devicePixelRatio());
}

/// The application font at `points` for as long as it lives, then the one
/// before; 0 keeps the standard one. Made before any view, since the brand
/// fonts are sized from the application font as they are made.
class InterfaceFont {
public:
    explicit InterfaceFont(double points)
    {
        if (points <= 0)
            return;
        QFont larger = standard_;
        larger.setPointSizeF(points);
        QApplication::setFont(larger);
    }
    ~InterfaceFont() { QApplication::setFont(standard_); }

private:
    const QFont standard_ = QApplication::font();
};

/// The main window on a small project, with a scripted preview page.
class ScaledViews : public ::testing::Test {
protected:
    explicit ScaledViews(double fontPoints = 0) : font(fontPoints)
    {
        window.resize(1400, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        model().open(project.root(), false);
        model().setSelectedSceneID("intro");
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    ContentView& content() { return *window.content(); }

    static ContentServices services(test::ModelRig& rig)
    {
        ContentServices services{rig.settings(), rig.fileChooser, rig.desktop, {}};
        services.previewPage = [] {
            return std::pair<std::unique_ptr<WebPage>, QWidget*>(std::make_unique<test::FakeWebPage>(), new QWidget);
        };
        return services;
    }
    /// Shows each view of the main window in turn and checks it; `suffix` tells the screenshots apart.
    void expectMainWindowCutsNoText(const std::string& suffix)
    {
        struct View {
            const char* name;
            std::function<void(AppModel&)> show;
        };
        const View views[] = {
            {"edit-chat", [](AppModel& m) { m.windowState().showSidebarTab(SidebarTab::chat); }},
            {"edit-design", [](AppModel& m) { m.windowState().showSidebarTab(SidebarTab::design); }},
            {"edit-animation", [](AppModel& m) { m.windowState().showSidebarTab(SidebarTab::animation); }},
            {"storyboard", [](AppModel& m) { m.windowState().showWorkspace(WorkspaceTab::storyboard); }},
        };
        for (const View& view : views) {
            view.show(model());
            expectNoCutText(window, (view.name + suffix).c_str());
        }
    }
    /// Opens the export sheet and checks it.
    void expectExportSheetCutsNoText(const char* name)
    {
        content().setExporting(true);
        QCoreApplication::processEvents();
        Sheet& sheet = *content().exportSheet();
        ASSERT_NE(sheet.content(), nullptr);
        expectNoCutText(*sheet.content()->window(), name);
    }
    /// Opens the new-video sheet and checks it.
    void expectNewVideoSheetCutsNoText(const std::string& suffix)
    {
        model().windowState().showNewVideo(true);
        QCoreApplication::processEvents();
        Sheet& sheet = *content().newVideoSheet();
        ASSERT_NE(sheet.content(), nullptr);
        expectNoCutText(*sheet.content()->window(), ("new-video" + suffix).c_str());
    }
    /// Shows each tab of the settings window and checks it.
    void expectSettingsWindowCutsNoText(const std::string& suffix)
    {
        SettingsView settings(new AgentSetupView(agentSetupConcerns(model())), model().permissions(), rig.settings());
        settings.show();
        for (int tab = 0; tab < settings.count(); ++tab) {
            settings.setCurrentIndex(tab);
            expectNoCutText(settings, (settings.tabText(tab).toLower().toStdString() + suffix).c_str());
        }
    }
    /// Goes through the welcome flow's steps and checks each.
    void expectWelcomeFlowCutsNoText(const std::string& suffix)
    {
        using Step = OnboardingFlow::Step;
        rig.agents.kinds = {"claude-code", "codex", "custom"};
        rig.agents.names = {{"claude-code", "Claude Code"}, {"codex", "Codex"}};
        rig.agents.installed = {"claude-code"};
        // The steps settle at once: what is checked is the layout they come to.
        motion::setReduced(true);
        OnboardingFlow flow(onboardingConcerns(model()), [this] { model().launch(); }, rig.timers, {[] {}, [] {}});
        flow.show();
        const std::pair<const char*, Step> steps[] = {{"welcome", Step::welcome},
                                                      {"agent", Step::agent},
                                                      {"model", Step::model},
                                                      {"permissions", Step::permissions},
                                                      {"ready", Step::ready}};
        for (const auto& [name, step] : steps) {
            flow.go(step);
            rig.advance(2s);
            expectNoCutText(flow, (name + suffix).c_str());
        }
        motion::setReduced(false);
    }
    /// Checks `shown` and keeps its picture among the test's screenshots.
    static void expectNoCutText(QWidget& shown, const char* view)
    {
        QCoreApplication::processEvents();
        // A step that has left is deleted later; on screen it is gone by the next frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::screenshot(shown, shotName(view));
        const auto offenders = cutTexts(shown);
        EXPECT_TRUE(offenders.empty()) << view << " at " << qApp->devicePixelRatio() << ":" << listed(offenders);
    }

    InterfaceFont font;
    const bool symbolButtonsNamed = (nameSymbolButtonsByToolTip(), true);
    test::ProjectFixture project{{{"intro", 2000}, {"outro", 1500}}};
    test::ModelRig rig;
    MainWindow window{rig.model(), services(rig)};
};

TEST_F(ScaledViews, theMainWindowCutsNoText) { expectMainWindowCutsNoText(""); }

TEST_F(ScaledViews, theExportSheetCutsNoText) { expectExportSheetCutsNoText("export"); }

/// The same window with the desktop's interface font at 12 points, a third
/// larger than the standard 9: every text grows, and so must its room.
class ScaledViewsAtALargerFont : public ScaledViews {
protected:
    ScaledViewsAtALargerFont() : ScaledViews(12) {}
};

TEST_F(ScaledViewsAtALargerFont, theMainWindowCutsNoText) { expectMainWindowCutsNoText("-12pt"); }

TEST_F(ScaledViewsAtALargerFont, theExportSheetCutsNoText) { expectExportSheetCutsNoText("export-12pt"); }

TEST_F(ScaledViews, theNewVideoSheetCutsNoText) { expectNewVideoSheetCutsNoText(""); }

TEST_F(ScaledViewsAtALargerFont, theNewVideoSheetCutsNoText) { expectNewVideoSheetCutsNoText("-12pt"); }

TEST_F(ScaledViews, theSettingsWindowCutsNoText) { expectSettingsWindowCutsNoText(""); }

TEST_F(ScaledViewsAtALargerFont, theSettingsWindowCutsNoText) { expectSettingsWindowCutsNoText("-12pt"); }

TEST_F(ScaledViews, theWelcomeFlowCutsNoText) { expectWelcomeFlowCutsNoText(""); }

TEST_F(ScaledViewsAtALargerFont, theWelcomeFlowCutsNoText) { expectWelcomeFlowCutsNoText("-12pt"); }

} // namespace
} // namespace zoetra
