// Every control a keyboard or a screen reader reaches carries a name: the main
// window's views, its sheets, the welcome flow and the settings window, walked
// widget by widget over the real model on a fixture project.
#include "app/model/LayerEdits.hpp"
#include "app/views/window/MainWindow.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/agentsetup/AgentSetupView.hpp"
#include "app/views/chat/ChatList.hpp"
#include "app/views/chat/ChatRow.hpp"
#include "app/views/chat/NoticeCard.hpp"
#include "app/views/chat/ScopeMenu.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/ToolTipNamedButtons.hpp"
#include "app/views/onboarding/AgentStep.hpp"
#include "app/views/onboarding/OnboardingFlow.hpp"
#include "app/views/stage/KeyboardShortcuts.hpp"
#include "app/views/settings/SettingsView.hpp"
#include "app/views/timeline/LayerRow.hpp"
#include "app/views/strip/AddSceneCard.hpp"
#include "app/views/strip/SceneCard.hpp"
#include "app/views/storyboard/NewSceneCard.hpp"
#include "app/views/storyboard/StoryboardCard.hpp"
#include "app/views/export/ExportSheet.hpp"
#include "app/views/history/HistoryControls.hpp"
#include "app/views/inspector/EasingPicker.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/kit/fonts/WeightPicker.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/window/WindowToolbar.hpp"
#include "app/views/window/ContentView.hpp"
#include "app/views/agentsetup/CustomAgentForm.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/OptionPicker.hpp"
#include "app/views/kit/ClippedWidgetInterface.hpp"
#include "app/views/kit/ReadingOrder.hpp"
#include "app/views/kit/ShownWindowsApplication.hpp"
#include "app/views/newvideo/DisclosureHeader.hpp"
#include "app/views/newvideo/FormatTile.hpp"
#include "app/views/newvideo/NewVideoSheet.hpp"
#include "app/views/newvideo/Stepper.hpp"
#include "app/views/newvideo/StyleCard.hpp"
#include "app/views/onboarding/WelcomeStep.hpp"
#include "app/views/strip/TransitionPicker.hpp"
#include "kit/core/documents/StylePreset.hpp"
#include "app/views/kit/Sheet.hpp"
#include "app/views/concerns/ModelViews.hpp"

#include "testing/FakeWebPage.hpp"
#include "testing/ModelRig.hpp"
#include "testing/ProjectFixture.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// "Class (object name) in Parent < Grandparent …", enough to find the widget.
std::string describe(const QWidget& widget)
{
    std::string text = widget.metaObject()->className();
    if (!widget.objectName().isEmpty())
        text += " (" + widget.objectName().toStdString() + ")";
    const char* separator = " in ";
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        text += separator;
        text += parent->metaObject()->className();
        separator = " < ";
    }
    return text;
}

/// A widget that shows the pointing hand it set itself: the design's sign of something to click.
bool showsPointingHand(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::PointingHandCursor;
}

bool reachable(const QWidget& widget)
{
    return widget.isVisible() && (widget.focusPolicy() != Qt::NoFocus ||
                                  qobject_cast<const QAbstractButton*>(&widget) || showsPointingHand(widget));
}

/// An unchecked button of a group of which one is checked: Tab reaches the
/// checked one and the arrow keys its siblings, as with radio buttons.
bool reachedByArrows(const QWidget& widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    return button && button->autoExclusive() && !button->isChecked();
}

/// A button or custom-painted control that answers the pointer now; a hidden
/// row toggle that lets clicks through until hovered does not.
bool takesClicks(const QWidget& widget)
{
    return widget.isEnabled() && !widget.testAttribute(Qt::WA_TransparentForMouseEvents) &&
           (qobject_cast<const QAbstractButton*>(&widget) || showsPointingHand(widget)) && !reachedByArrows(widget);
}

/// The visible widgets of `window` that take the focus or clicks and have no
/// accessible name, and those that take clicks but not Tab.
std::vector<std::string> unnamedControls(QWidget& window)
{
    std::vector<std::string> offenders;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        if (!reachable(*widget))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            offenders.push_back("no name: " + describe(*widget));
        else if (symbols::has(name))
            offenders.push_back("a symbol's name, \"" + name.toStdString() + "\": " + describe(*widget));
        if (takesClicks(*widget) && !(widget->focusPolicy() & Qt::TabFocus))
            offenders.push_back("no Tab stop: " + describe(*widget));
    }
    return offenders;
}

/// What `widget` holds: its text, its choice, its value.
QStringList shownValues(QWidget& widget)
{
    QStringList shown;
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        shown << line->text();
    if (auto* choice = qobject_cast<QComboBox*>(&widget))
        shown << choice->currentText();
    if (auto* font = qobject_cast<FontPicker*>(&widget))
        shown << font->shownName();
    if (auto* weight = qobject_cast<WeightPicker*>(&widget))
        shown << weight->shownName();
    if (auto* easing = qobject_cast<EasingPicker*>(&widget))
        shown << easing->shownTitle();
    shown.removeAll(QString());
    return shown;
}

/// The visible controls of `window` a screen reader names by what they show
/// rather than by their label.
std::vector<std::string> namedByTheirValue(QWidget& window)
{
    std::vector<std::string> offenders;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!reachable(*widget))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        if (!name.isEmpty() && shownValues(*widget).contains(name))
            offenders.push_back("\"" + name.toStdString() + "\": " + describe(*widget));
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

/// One round of Tab from `window` itself: each widget the focus goes to, in
/// order, until it comes back to the first. At most 300 presses, so that a
/// field that keeps the key shows as itself again and again.
std::vector<QWidget*> tabRound(QWidget& window)
{
    window.setFocus();
    std::vector<QWidget*> round;
    for (int tab = 0; tab < 300; ++tab) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* reached = QApplication::focusWidget();
        if (!round.empty() && reached == round.front())
            break;
        if (reached)
            round.push_back(reached);
    }
    return round;
}

/// The stops Tab reaches in `window` that change nothing on screen when the
/// focus comes to them.
std::vector<std::string> stopsShowingNoFocus(QWidget& window)
{
    std::vector<QWidget*> stops;
    for (QWidget* reached : tabRound(window))
        if (std::ranges::find(stops, reached) == stops.end())
            stops.push_back(reached);
    std::vector<std::string> offenders;
    for (QWidget* stop : stops) {
        readingOrder::scrollIntoView(*stop); // as the Tab that reaches it does
        window.setFocus();
        QCoreApplication::processEvents();
        const QImage unfocused = window.grab().toImage();
        stop->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (window.grab().toImage() == unfocused)
            offenders.push_back(describe(*stop));
    }
    return offenders;
}

/// The main window as the application makes it, on a project whose scene has
/// a text layer, a shape and a locked image, and a chat with one exchange.
class AccessibleNames : public ::testing::Test {
protected:
    AccessibleNames()
    {
        project.write("scenes/intro/scene.json",
                      R"({"id":"intro","duration":{"ms":2000},"layers":[)"
                      R"({"id":"title","type":"Text","x":40,"y":50,"props":{"text":"Hi","size":40,"color":"#ff0000"}},)"
                      R"({"id":"shape","type":"Shape","x":10,"y":10},)"
                      R"({"id":"logo","type":"Image","x":10,"y":10,"locked":true}]})");
        rig.toolHost->startGate = Completion<Done>();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        model().open(project.root(), false);
        model().setSelectedSceneID("intro");
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    ContentView& content() { return *window.content(); }
    /// A sheet of the window, how to open it and its name.
    struct SheetCase {
        const char* name;
        std::function<void()> open;
        Sheet* sheet;
    };
    std::vector<SheetCase> sheets()
    {
        return {
            {"the export sheet", [this] { content().setExporting(true); }, content().exportSheet()},
            {"the new-video sheet", [this] { model().windowState().showNewVideo(true); }, content().newVideoSheet()},
            {"the art-direction sheet", [this] { model().windowState().showArtDirection(true); },
             content().artDirectionSheet()},
        };
    }
    /// Gives the project a draft storyboard of its two scenes, opened again.
    void writeStoryboard()
    {
        project.write("storyboard.json", R"({"status":"draft","targetSeconds":4,"cards":[
          {"id":"intro","title":"Cold open","visual":"A dark room"},
          {"id":"outro","title":"The turn","visual":"Cables untie themselves"}]})");
        model().open(project.root(), false);
        rig.advance(1s);
    }
    /// The window that shows `sheet`'s content once the model's flag opened it.
    QWidget& presented(Sheet& sheet)
    {
        QCoreApplication::processEvents();
        EXPECT_NE(sheet.content(), nullptr);
        return sheet.content() ? *sheet.content()->window() : window;
    }

    /// The stage runs its preview on a scripted page shown by a plain widget.
    static ContentServices services(test::ModelRig& rig)
    {
        ContentServices services{rig.settings(), rig.fileChooser, rig.desktop, {}};
        services.previewPage = [] {
            return std::pair<std::unique_ptr<WebPage>, QWidget*>(std::make_unique<test::FakeWebPage>(), new QWidget);
        };
        return services;
    }

    /// As the application does before it makes any window.
    const bool described = (ShownWindowsApplication::install(), describeClippedContainers(),
                            nameSymbolButtonsByToolTip(), true);
    test::ProjectFixture project{{{"intro", 2000}, {"outro", 1500}}};
    test::ModelRig rig;
    MainWindow window{rig.model(), services(rig)};
};

TEST_F(AccessibleNames, everyControlOfTheMainWindowHasOne)
{
    struct View {
        const char* name;
        std::function<void(AppModel&)> show;
    };
    const View views[] = {
        {"the edit workspace with a layer selected",
         [](AppModel& m) { m.selection().selectLayer("title"); }},
        {"the design tab", [](AppModel& m) { m.windowState().showSidebarTab(SidebarTab::design); }},
        {"the animation tab", [](AppModel& m) { m.windowState().showSidebarTab(SidebarTab::animation); }},
        {"the chat tab", [](AppModel& m) { m.windowState().showSidebarTab(SidebarTab::chat); }},
        {"the whole-video preview", [](AppModel& m) { m.setPreviewMode(PreviewMode::video); }},
        {"the storyboard", [](AppModel& m) { m.windowState().showWorkspace(WorkspaceTab::storyboard); }},
    };
    for (const View& view : views) {
        view.show(model());
        QCoreApplication::processEvents();
        const auto offenders = unnamedControls(window);
        EXPECT_TRUE(offenders.empty()) << view.name << ":" << listed(offenders);
    }
}

// A field, a picker or a choice is named by its label; what it holds is its
// value or description, read after the name.
TEST_F(AccessibleNames, noControlIsNamedByWhatItHolds)
{
    project.write("art-direction.json", R"({"typography": [{"role": "Headlines", "font": "system-ui, sans-serif",
      "weight": 700, "size": "120px"}]})");
    model().open(project.root(), false);
    model().setSelectedSceneID("intro");
    rig.advance(1s);
    const std::function<void(AppModel&)> views[] = {
        [](AppModel& m) {
            m.selection().selectLayer("title");
            m.windowState().showSidebarTab(SidebarTab::design);
        },
        [](AppModel& m) { m.windowState().showSidebarTab(SidebarTab::animation); },
    };
    for (const auto& show : views) {
        show(model());
        QCoreApplication::processEvents();
        const auto offenders = namedByTheirValue(window);
        EXPECT_TRUE(offenders.empty()) << "the main window:" << listed(offenders);
    }
    for (const SheetCase& sheet : sheets()) {
        sheet.open();
        QWidget& shown = presented(*sheet.sheet);
        const auto offenders = namedByTheirValue(shown);
        EXPECT_TRUE(offenders.empty()) << sheet.name << ":" << listed(offenders);
        shown.close();
        QCoreApplication::processEvents();
    }
    model().agents().setSelectedID("custom");
    SettingsView settings(new AgentSetupView(agentSetupConcerns(model())), model().permissions(), rig.settings());
    settings.show();
    QCoreApplication::processEvents();
    const auto offenders = namedByTheirValue(settings);
    EXPECT_TRUE(offenders.empty()) << "the settings window:" << listed(offenders);
}

// A button drawn without a title of its own is a radio button to a screen
// reader when it is one of a group of which one is chosen (the export
// formats), a check box when it toggles alone, else a push button.
TEST_F(AccessibleNames, buttonsWithoutATitleTellWhatKindOfChoiceTheyAre)
{
    content().setExporting(true);
    QWidget& sheet = presented(*content().exportSheet());
    const auto rows = sheet.findChildren<FormatRow*>();
    ASSERT_EQ(rows.size(), 4);
    for (FormatRow* row : rows) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(face->role(), QAccessible::RadioButton) << face->text(QAccessible::Name).toStdString();
        EXPECT_EQ(face->state().checked, row->isChecked()) << face->text(QAccessible::Name).toStdString();
    }
    sheet.close();
    QToolButton alone;
    alone.setToolTip(QStringLiteral("Snap to beat"));
    alone.setCheckable(true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&alone)->role(), QAccessible::CheckBox);
    QToolButton pressed;
    pressed.setToolTip(QStringLiteral("Play"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&pressed)->role(), QAccessible::Button);
}

TEST_F(AccessibleNames, theDesignTabsFieldsAreNamedByTheirLabels)
{
    model().selection().selectLayer("title");
    model().windowState().showSidebarTab(SidebarTab::design);
    QCoreApplication::processEvents();
    QStringList names;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (reachable(*widget))
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget))
                names << face->text(QAccessible::Name);
    for (const char* label : {"Rotation", "Scale", "Opacity", "Size", "Color", "Text"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(label))) << label << " among: " << names.join(", ").toStdString();
}

TEST_F(AccessibleNames, everyControlOfTheSheetsHasOne)
{
    for (const SheetCase& sheet : sheets()) {
        sheet.open();
        QWidget& shown = presented(*sheet.sheet);
        const auto offenders = unnamedControls(shown);
        EXPECT_TRUE(offenders.empty()) << sheet.name << ":" << listed(offenders);
        shown.close();
        QCoreApplication::processEvents();
    }
}

// Tab leaves every field of the sheets: none keeps the key to type a tab.
TEST_F(AccessibleNames, tabLeavesEveryFieldOfTheSheets)
{
    project.write("art-direction.json", R"({"palette": [{"name": "Snow", "hex": "#FFFFFF", "usage": "Ground"}]})");
    model().open(project.root(), false);
    rig.advance(1s);
    for (const SheetCase& sheet : sheets()) {
        sheet.open();
        QWidget& shown = presented(*sheet.sheet);
        shown.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown)) << sheet.name;
        for (int tab = 0; tab < 80; ++tab) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused)
                break;
            QTest::keyClick(focused, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), focused) << sheet.name << ": Tab stayed in " << describe(*focused);
            if (QApplication::focusWidget() == focused)
                break;
        }
        shown.close();
        QCoreApplication::processEvents();
    }
}

TEST_F(AccessibleNames, everyControlOfTheSettingsWindowHasOne)
{
    SettingsView settings(new AgentSetupView(agentSetupConcerns(model())), model().permissions(), rig.settings());
    settings.show();
    for (int tab = 0; tab < settings.count(); ++tab) {
        settings.setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const auto offenders = unnamedControls(settings);
        EXPECT_TRUE(offenders.empty()) << settings.tabText(tab).toStdString() << ":" << listed(offenders);
    }
}

TEST_F(AccessibleNames, everyControlOfTheWelcomeFlowHasOne)
{
    using Step = OnboardingFlow::Step;
    rig.agents.kinds = {"claude-code", "codex", "custom"};
    rig.agents.names = {{"claude-code", "Claude Code"}, {"codex", "Codex"}};
    rig.agents.installed = {"claude-code"};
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
        QCoreApplication::processEvents();
        // Until the step has slid in, the window may still show the one before.
        ASSERT_TRUE(test::waitUntil([&] { return !flow.changingStep(); })) << name;
        const auto offenders = unnamedControls(flow);
        EXPECT_TRUE(offenders.empty()) << name << ":" << listed(offenders);
        const auto unmarked = stopsShowingNoFocus(flow);
        EXPECT_TRUE(unmarked.empty()) << name << ", showing no focus:" << listed(unmarked);
    }

    // The fields of a command-line agent of one's own, which show once it is chosen.
    flow.go(Step::agent);
    rig.advance(2s);
    ASSERT_NE(flow.agentStep(), nullptr);
    flow.agentStep()->setAgentID("custom");
    QCoreApplication::processEvents();
    const auto offenders = unnamedControls(flow);
    EXPECT_TRUE(offenders.empty()) << "custom agent:" << listed(offenders);
}

/// The main path by keyboard alone: Tab to a layer row, Return selects it,
/// Return opens its text, typing changes it, Ctrl+Z asks the history for the
/// step back (the fake history records it) and Ctrl+E opens the export sheet.
using KeyboardAlone = AccessibleNames;

TEST_F(KeyboardAlone, selectsALayerChangesItsTextUndoesAndOpensTheExport)
{
    const auto typeInto = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : QApplication::activeWindow(), key, modifiers);
        QCoreApplication::processEvents();
    };
    const auto titleText = [&] {
        const LayerEdits& edits = model().layerEdits();
        return edits.value(*edits.textParam(std::string("title")), std::string("title"));
    };
    model().windowState().showSidebarTab(SidebarTab::design);
    std::string visited;
    for (int tab = 0; tab < 200; ++tab) {
        const auto* row = qobject_cast<LayerRow*>(QApplication::focusWidget());
        if (row && row->layerId() == "title")
            break;
        typeInto(Qt::Key_Tab);
        if (const QWidget* focused = QApplication::focusWidget(); focused && tab < 40)
            visited += std::string(" ") + focused->metaObject()->className();
    }
    ASSERT_NE(qobject_cast<LayerRow*>(QApplication::focusWidget()), nullptr) << "Tab reaches the layer rows:" << visited;

    typeInto(Qt::Key_Return);
    EXPECT_EQ(model().selection().layerId(), "title");
    EXPECT_EQ(rig.desktop->textEditingEnded, 1) << "selecting hands the keyboard back to the window";
    window.setFocus(); // what the desktop does with it

    typeInto(Qt::Key_Return);
    ASSERT_EQ(model().windowState().editingTextLayer(), "title");
    typeInto(Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_EQ(titleText(), JSONValue("Hi!"));
    typeInto(Qt::Key_Return);
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt);
    rig.advance(2s); // the edit's checkpoint

    typeInto(Qt::Key_Z, Qt::ControlModifier);
    rig.advance(1s);
    ASSERT_FALSE(rig.histories.empty());
    const std::vector<std::string>& moves = rig.histories.back()->moves;
    EXPECT_TRUE(std::any_of(moves.begin(), moves.end(), [](const std::string& m) { return m.rfind("undo", 0) == 0; }))
        << "the project history went one step back";

    typeInto(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(content().exporting());
}

TEST_F(KeyboardAlone, escapeFromTheTextEditorGivesTheKeysBackToTheCanvasWithTheLayerSelected)
{
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : QApplication::activeWindow(), key, modifiers);
        QCoreApplication::processEvents();
    };
    model().select(std::string("title"));
    window.setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(model().windowState().editingTextLayer(), "title");
    press(Qt::Key_Exclam, Qt::ShiftModifier);
    press(Qt::Key_Escape);
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt);
    EXPECT_EQ(model().selection().layerId(), "title") << "Escape ends the text edit, not the selection";
    auto* keys = window.shortcuts();
    ASSERT_NE(keys, nullptr);
    const QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(keys->context().focus, keyboardMap::Focus::none) << (focused ? describe(*focused) : "nothing");

    const std::pair<Qt::KeyboardModifiers, double> nudges[] = {{{}, 39}, {Qt::ShiftModifier, 29}};
    for (const auto& [modifiers, x] : nudges) {
        press(Qt::Key_Left, modifiers);
        ASSERT_NE(model().selection().layer(), nullptr);
        EXPECT_EQ(model().selection().layer()->x, x);
    }
}

/// The toolbar by Tab: with versions to go back and forward to, every one of
/// its controls is a stop of the window's Tab chain and looks focused there.
TEST_F(KeyboardAlone, tabReachesEveryControlOfTheToolbarAndEachShowsItsFocus)
{
    Checkpoint newer{"c2", "Edited text"};
    Checkpoint older{"c1", "Project created"};
    ASSERT_FALSE(rig.histories.empty());
    while (rig.histories.back()->waiting() > 0)
        rig.histories.back()->answer({{newer, Checkpoint{"c0", "Moved"}, older}, 1});
    rig.advance(10ms);
    QCoreApplication::processEvents();
    WindowToolbar& toolbar = *content().toolbar();
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"Undo", toolbar.historyControls()->undoButton()},
        {"Redo", toolbar.historyControls()->redoButton()},
        {"Versions", toolbar.historyControls()->versionsButton()},
        {"Workspace", toolbar.workspacePicker()},
        {"Art Direction", toolbar.artDirectionButton()},
        {"Copy Path", toolbar.copyPathButton()},
        {"Open in Editor", toolbar.openInEditorButton()},
        {"Export", toolbar.exportButton()},
    };
    for (const auto& [name, control] : controls)
        ASSERT_TRUE(control->isEnabled()) << name;

    std::set<QWidget*> reached;
    window.setFocus();
    for (int tab = 0; tab < 300; ++tab) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &window, Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (const auto& [name, control] : controls) {
        EXPECT_TRUE(reached.contains(control)) << name << " is no stop of the Tab chain";
        window.setFocus();
        QCoreApplication::processEvents();
        const QImage unfocused = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_NE(control->grab().toImage(), unfocused) << name << " shows no focus";
    }
}

// Each stop of the chat shows the keyboard's ring on all four sides: the
// scope menu, and the list's row the keyboard is on (the notice of a chat
// without an agent), which lies at the very top of the list.
TEST_F(KeyboardAlone, eachStopOfTheChatShowsTheFocusRing)
{
    model().windowState().showSidebarTab(SidebarTab::chat);
    QCoreApplication::processEvents();
    QWidget& sidebar = *content().sidebarPlace();
    auto* chat = sidebar.findChild<ChatList*>();
    auto* scope = sidebar.findChild<ScopeMenu*>();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(scope, nullptr);
    const auto inSidebar = [&sidebar](const QWidget* widget) {
        return widget ? QRect(widget->mapTo(&sidebar, QPoint(0, 0)), widget->size()) : QRect();
    };
    const struct {
        const char* name;
        QWidget* stop;
        std::function<QRect()> marked;
    } cases[] = {
        {"scope-menu", scope, [&] { return inSidebar(scope); }},
        {"notice-row", chat, [&] { return inSidebar(chat->notice()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.setFocus();
        for (int tab = 0; tab < 300 && QApplication::focusWidget() != c.stop; ++tab)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), c.stop) << "Tab reaches it";
        QCoreApplication::processEvents();
        const QRect marked = c.marked();
        ASSERT_TRUE(marked.isValid());
        const QImage shot = test::screenshot(sidebar, QStringLiteral("chat-focus-") + c.name);
        const QPoint middle = marked.center();
        const std::pair<const char*, QPoint> sides[] = {{"top", {middle.x(), marked.top() + 1}},
                                                        {"bottom", {middle.x(), marked.bottom() - 1}},
                                                        {"left", {marked.left() + 1, middle.y()}},
                                                        {"right", {marked.right() - 1, middle.y()}}};
        for (const auto& [side, point] : sides)
            EXPECT_TRUE(test::near(shot.pixelColor(point), semantic::accent(), 40))
                << side << ": " << shot.pixelColor(point).name().toStdString();
    }
}

// Every stop of the window's Tab chain shows that the keyboard is on it: the
// window looks different with the focus there than without. A stop that
// changes nothing on screen (a scroll area, a reply's text) leaves a keyboard
// user lost, and a screen reader hears nothing there.
TEST_F(KeyboardAlone, everyStopOfTheWindowsTabChainShowsTheFocus)
{
    writeStoryboard();
    model().windowState().showSidebarTab(SidebarTab::chat);
    model().conversation().restore({{}, {{"scene:intro", {{"U1", ChatItem::Kind::user, "Bigger", std::nullopt},
                                                          {"A1", ChatItem::Kind::assistant,
                                                           "Done, see [the guide](https://example.com/guide).", std::nullopt}}}}});
    const auto styled = [this] {
        const auto rows = window.findChildren<ChatRow*>();
        return std::any_of(rows.begin(), rows.end(), [](const ChatRow* row) {
            return row->textLabel() && row->textLabel()->textFormat() == Qt::RichText;
        });
    };
    ASSERT_TRUE(test::waitUntil(styled)) << "the reply with a link is shown styled";

    model().selection().selectLayer("title");
    const std::pair<WorkspaceTab, SidebarTab> views[] = {{WorkspaceTab::edit, SidebarTab::chat},
                                                         {WorkspaceTab::edit, SidebarTab::design},
                                                         {WorkspaceTab::edit, SidebarTab::animation},
                                                         {WorkspaceTab::storyboard, SidebarTab::chat}};
    for (const auto& [workspace, sidebar] : views) {
        model().windowState().showWorkspace(workspace);
        model().windowState().showSidebarTab(sidebar);
        QCoreApplication::processEvents();
        const auto offenders = stopsShowingNoFocus(window);
        EXPECT_TRUE(offenders.empty()) << "showing no focus:" << listed(offenders);
    }

    for (const SheetCase& sheet : sheets()) {
        sheet.open();
        QWidget& shown = presented(*sheet.sheet);
        shown.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        const auto offenders = stopsShowingNoFocus(shown);
        EXPECT_TRUE(offenders.empty()) << sheet.name << ", showing no focus:" << listed(offenders);
        shown.close();
        QCoreApplication::processEvents();
    }
}

// Tab reads the window as it is laid out, whatever order its widgets were
// made in: the toolbar, the stage with the layer rows from the top, the
// strip's cards from the left with the new-scene card last, then the
// sidebar; Shift+Tab goes the same round backwards.
TEST_F(KeyboardAlone, tabReadsTheWindowRegionByRegionInReadingOrder)
{
    model().windowState().showSidebarTab(SidebarTab::chat);
    QCoreApplication::processEvents();
    const std::vector<QWidget*> regions{static_cast<QWidget*>(content().toolbar()), content().stagePlace(),
                                        content().stripPlace(), content().sidebarPlace()};
    const auto regionOf = [&regions](const QWidget* widget) {
        const auto found = std::ranges::find_if(regions, [widget](QWidget* region) { return region->isAncestorOf(widget); });
        return found - regions.begin();
    };
    const std::vector<QWidget*> round = tabRound(window);
    ASSERT_GT(round.size(), 10u);

    std::string read;
    for (const QWidget* stop : round)
        read += " " + std::to_string(regionOf(stop)) + ":" + stop->metaObject()->className();
    EXPECT_TRUE(std::ranges::is_sorted(round, {}, regionOf)) << "regions in order:" << read;
    EXPECT_EQ(regionOf(round.front()), 0) << read;
    std::vector<std::string> strip;
    std::vector<std::string> rows;
    for (const QWidget* stop : round) {
        if (const auto* card = qobject_cast<const SceneCard*>(stop))
            strip.push_back(card->sceneId());
        if (qobject_cast<const AddSceneCard*>(stop))
            strip.push_back("new");
        if (const auto* row = qobject_cast<const LayerRow*>(stop))
            rows.push_back(row->layerId());
    }
    EXPECT_EQ(strip, (std::vector<std::string>{"intro", "outro", "new"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"logo", "shape", "title"})) << "as listed, the topmost layer first";

    std::vector<QWidget*> back{round.front()};
    for (std::size_t step = 1; step < round.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.push_back(QApplication::focusWidget());
    }
    EXPECT_TRUE(std::equal(back.begin() + 1, back.end(), round.rbegin(), round.rend() - 1)) << "Shift+Tab goes back the same way";
}

// In the storyboard, Tab reads the cards in the board's order, then the
// new-scene card's prompt, and goes on from the prompt rather than typing a
// tab into it.
TEST_F(KeyboardAlone, theStoryboardIsReadCardByCard)
{
    writeStoryboard();
    model().windowState().showWorkspace(WorkspaceTab::storyboard);
    QCoreApplication::processEvents();
    const auto cardOf = [](const QWidget* widget) -> std::string {
        for (; widget; widget = widget->parentWidget()) {
            if (const auto* card = qobject_cast<const StoryboardCard*>(widget))
                return card->sceneId();
            if (qobject_cast<const NewSceneCard*>(widget))
                return "new";
        }
        return {};
    };
    std::vector<std::string> read;
    for (const QWidget* reached : tabRound(window))
        if (const std::string card = cardOf(reached); !card.empty())
            read.push_back(card);
    EXPECT_EQ(read, (std::vector<std::string>{"intro", "outro", "new"})) << "Tab leaves the new scene's prompt";
}

TEST_F(KeyboardAlone, everyEditingCommandTakesItsKeyAmongTheWindowsOtherShortcuts)
{
    // Two shortcuts of one window on the same key cancel each other out.
    auto* keys = window.shortcuts();
    ASSERT_NE(keys, nullptr);
    const auto& commands = keyboardMap::commands();
    for (std::size_t index = 0; index < commands.size(); ++index) {
        model().navigation().clearLayerSelection();
        model().selection().selectLayer("title");
        window.setFocus();
        int triggered = 0;
        const QMetaObject::Connection counting =
            QObject::connect(keys->commands()[index], &QAction::triggered, [&] { ++triggered; });
        const int first = commands[index].combinations.front();
        QTest::keyClick(&window, Qt::Key(first & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(first & Qt::KeyboardModifierMask));
        QObject::disconnect(counting);
        EXPECT_EQ(triggered, 1) << commands[index].title;
    }
}

/// What a screen reader is told while it listens: Qt asks for a widget's
/// interface as soon as the widget is named, so one asked for too early shows.
class ReaderListening {
public:
    ReaderListening() { QAccessible::setActive(true); }
    ~ReaderListening() { QAccessible::setActive(false); }
    ReaderListening(const ReaderListening&) = delete;
    ReaderListening& operator=(const ReaderListening&) = delete;
};

/// Each interface of the accessible tree under `face`, depth first.
void eachInterface(QAccessibleInterface* face, const std::function<void(QAccessibleInterface&)>& visit, int depth = 0)
{
    if (!face || depth > 60)
        return;
    visit(*face);
    for (int index = 0; index < face->childCount(); ++index)
        eachInterface(face->child(index), visit, depth + 1);
}

/// The controls the accessible tree of `window` reports showing at a point
/// where another control shows: a reader's click there would press that one.
std::vector<std::string> reportedOverOthers(QWidget& window)
{
    std::vector<std::string> offenders;
    eachInterface(QAccessible::queryAccessibleInterface(&window), [&](QAccessibleInterface& face) {
        auto* widget = qobject_cast<QWidget*>(face.object());
        const QAccessible::State state = face.state();
        const QRect extents = face.rect();
        const bool control = state.focusable || !face.text(QAccessible::Name).isEmpty();
        if (!widget || widget == &window || !control || state.invisible || state.offscreen || extents.isEmpty())
            return;
        const QWidget* hit = window.childAt(window.mapFromGlobal(extents.center()));
        if (!hit || (hit != widget && !widget->isAncestorOf(hit) && !hit->isAncestorOf(widget)))
            offenders.push_back("\"" + face.text(QAccessible::Name).toStdString() + "\" " + describe(*widget) +
                                " shows " + (hit ? describe(*hit) : std::string("nothing")) + " at its middle");
    });
    return offenders;
}

/// The focusable controls under `window` a screen reader hears as fillers:
/// parts with no role of their own.
std::vector<std::string> focusableFillers(QWidget& window)
{
    std::vector<std::string> offenders;
    eachInterface(QAccessible::queryAccessibleInterface(&window), [&](QAccessibleInterface& face) {
        auto* widget = qobject_cast<QWidget*>(face.object());
        if (widget && face.role() == QAccessible::Client && face.state().focusable)
            offenders.push_back("\"" + face.text(QAccessible::Name).toStdString() + "\" " + describe(*widget));
    });
    return offenders;
}

/// The texts of the labels that name `face` to a screen reader.
QStringList labelsOf(QAccessibleInterface& face)
{
    QStringList labels;
    for (const auto& [label, relation] : face.relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels;
}

using ScreenReader = AccessibleNames;

// Rows and fields scrolled out of their scroll area are not reported showing:
// what the tree reports showing shows at the middle of its extents, and a
// layer row scrolled away is off screen.
TEST_F(ScreenReader, nothingScrolledOutOfViewIsReportedShowing)
{
    std::string layers;
    for (int index = 0; index < 14; ++index)
        layers += std::string(index ? "," : "") + R"({"id":"layer)" + std::to_string(index) +
                  R"(","type":"Shape","x":10,"y":10})";
    project.write("scenes/intro/scene.json", R"({"id":"intro","duration":{"ms":2000},"layers":[)" + layers +
                                                 R"(,{"id":"title","type":"Text","x":40,"y":50,"props":{"text":"Hi"}}]})");
    model().open(project.root(), false);
    model().setSelectedSceneID("intro");
    rig.advance(1s);
    window.resize(1280, 720);
    model().selection().selectLayer("title");
    model().windowState().showSidebarTab(SidebarTab::design);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    const auto offenders = reportedOverOthers(window);
    EXPECT_TRUE(offenders.empty()) << "reported over other controls:" << listed(offenders);

    const auto rows = window.findChildren<LayerRow*>();
    ASSERT_EQ(rows.size(), 15);
    int away = 0;
    for (LayerRow* row : rows) {
        if (!ClippedWidgetInterface::shownRect(*row).isEmpty())
            continue;
        ++away;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row);
        EXPECT_TRUE(face->state().offscreen) << row->layerId();
        EXPECT_TRUE(face->rect().isEmpty()) << row->layerId();
    }
    EXPECT_GT(away, 0) << "some rows lie out of the layers' view";
}

// After each step of the welcome flow the new step has the keyboard, so that
// a screen reader reads where the person now is.
TEST_F(ScreenReader, eachStepOfTheWelcomeFlowTakesTheFocus)
{
    rig.agents.kinds = {"claude-code", "codex", "custom"};
    rig.agents.names = {{"claude-code", "Claude Code"}, {"codex", "Codex"}};
    rig.agents.installed = {"claude-code"};
    OnboardingFlow flow(onboardingConcerns(model()), [this] { model().launch(); }, rig.timers, {[] {}, [] {}});
    flow.show();
    flow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&flow));
    rig.advance(2s);
    auto* welcome = qobject_cast<WelcomeStep*>(flow.stepView());
    ASSERT_NE(welcome, nullptr);
    welcome->startButton().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&welcome->startButton(), Qt::Key_Space);
    using Step = OnboardingFlow::Step;
    const std::pair<const char*, Step> steps[] = {
        {"agent", Step::agent}, {"model", Step::model}, {"permissions", Step::permissions}, {"ready", Step::ready}};
    for (const auto& [name, step] : steps) {
        if (flow.steps().step() != step) {
            // As Continue does, pressed by the keyboard.
            flow.continueButton().setFocus(Qt::TabFocusReason);
            flow.go(step);
        }
        rig.advance(2s);
        ASSERT_TRUE(test::waitUntil([&] { return !flow.changingStep(); })) << name;
        const QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && flow.stepView()->isAncestorOf(focused))
            << name << ": the focus is on " << (focused ? describe(*focused) : "nothing");
    }
}

// The new-video sheet reads as it shows: the formats by their ratios, the
// styles by their whole names, the steppers as one spin button each with its
// value, and the brand group's header as a button that expands.
TEST_F(ScreenReader, theNewVideoSheetIsReadAsItShows)
{
    const ReaderListening listening;
    model().windowState().showNewVideo(true);
    QWidget& shown = presented(*content().newVideoSheet());
    auto* sheet = shown.findChild<NewVideoSheet*>();
    ASSERT_NE(sheet, nullptr);

    for (const VideoFormat format : allVideoFormats) {
        QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(&sheet->formatTile(format));
        EXPECT_EQ(tile->text(QAccessible::Name).toStdString(), videoFormat::caption(format));
        EXPECT_TRUE(tile->text(QAccessible::Description).contains(QString::fromUtf8(videoFormat::rawValue(format).data())))
            << tile->text(QAccessible::Description).toStdString();
    }
    ASSERT_EQ(sheet->styleCards().size(), StylePreset::all().size());
    for (std::size_t index = 0; index < StylePreset::all().size(); ++index)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet->styleCards()[index])->text(QAccessible::Name).toStdString(),
                  StylePreset::all()[index].name);

    const struct {
        Stepper* stepper;
        const char* name;
        double value;
        const char* spoken;
    } steppers[] = {{&sheet->lengthStepper(), "Seconds", 30, "30s"}, {&sheet->tempoStepper(), "Tempo", 120, "120 BPM"}};
    for (const auto& c : steppers) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.stepper);
        EXPECT_EQ(face->role(), QAccessible::SpinBox) << c.name;
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        EXPECT_EQ(face->text(QAccessible::Value), c.spoken);
        ASSERT_NE(face->valueInterface(), nullptr) << c.name;
        EXPECT_EQ(face->valueInterface()->currentValue().toDouble(), c.value) << c.name;
        face->valueInterface()->setCurrentValue(c.value + c.stepper->range().step);
        EXPECT_EQ(c.stepper->value(), c.value + c.stepper->range().step) << c.name << ", set by the reader";
    }
    const auto fillers = focusableFillers(shown);
    EXPECT_TRUE(fillers.empty()) << "focusable fillers:" << listed(fillers);

    QAccessibleInterface* brand = QAccessible::queryAccessibleInterface(&sheet->brandHeader());
    EXPECT_EQ(brand->role(), QAccessible::Button);
    EXPECT_TRUE(brand->state().expandable);
    EXPECT_TRUE(brand->state().collapsed);
    shown.close();
    QCoreApplication::processEvents();
}

// Choices of which one holds are radio buttons (the alignment's symbols), and
// a section's header is a button that expands and collapses, not a check box.
TEST_F(ScreenReader, choicesAreRadioButtonsAndSectionHeadersExpand)
{
    OptionPicker picker("center", {"left", "center", "right"}, [](const QString&) {});
    picker.show();
    for (OptionButton* button : picker.buttons()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        EXPECT_EQ(face->role(), QAccessible::RadioButton) << button->option().toStdString();
        EXPECT_EQ(face->state().checked, button->option() == "center") << button->option().toStdString();
    }
    picker.setValue("justify", {"left", "center", "right"});
    for (OptionButton* button : picker.buttons())
        EXPECT_FALSE(button->isChecked()) << "a value of none of them checks none: " << button->option().toStdString();

    model().selection().selectLayer("title");
    model().windowState().showSidebarTab(SidebarTab::design);
    QCoreApplication::processEvents();
    const auto headers = window.findChildren<SectionToggle*>();
    ASSERT_FALSE(headers.empty());
    for (SectionToggle* header : headers) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(header);
        EXPECT_EQ(face->role(), QAccessible::Button) << header->text().toStdString();
        EXPECT_TRUE(face->state().expandable) << header->text().toStdString();
        EXPECT_EQ(face->state().expanded, header->isChecked()) << header->text().toStdString();
        EXPECT_FALSE(face->state().checkable) << header->text().toStdString();
    }
}

// A combo box, whose name on Linux is the choice it shows, is named by its
// label: the custom agent's Output, a transition's Length.
TEST_F(ScreenReader, aComboBoxIsLabelledByItsLabel)
{
    model().agents().setSelectedID("custom");
    AgentSetupView setup(agentSetupConcerns(model()));
    setup.show();
    TransitionPicker transition(model().openProject(), model().sceneEdits(), "intro", false);
    transition.show();
    const std::pair<const char*, QComboBox*> combos[] = {{"Output", &setup.customForm().outputPicker()},
                                                         {"Length", &transition.lengthMenu()}};
    for (const auto& [label, combo] : combos)
        EXPECT_EQ(labelsOf(*QAccessible::queryAccessibleInterface(combo)), QStringList{label});
}

// The application offers screen readers only the windows it shows, not a
// window it made and hid (as a web view's offscreen window is).
TEST_F(ScreenReader, theApplicationListsOnlyTheWindowsItShows)
{
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Offscreen"));
    hidden.show();
    hidden.hide();
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    QStringList windows;
    for (int index = 0; index < application->childCount(); ++index) {
        QAccessibleInterface* shown = application->child(index);
        EXPECT_FALSE(shown->state().invisible) << shown->text(QAccessible::Name).toStdString();
        windows << shown->text(QAccessible::Name);
        EXPECT_EQ(application->indexOfChild(shown), index);
    }
    EXPECT_FALSE(windows.contains(QStringLiteral("Offscreen"))) << windows.join(", ").toStdString();
    EXPECT_EQ(application->indexOfChild(QAccessible::queryAccessibleInterface(&hidden)), -1);
}

} // namespace
} // namespace zoetra
