/*
 * Checks how the Design tab picks, keeps and replaces its panel while the model's selection and
 * files change. Two small panels stand in for the real inspectors, and the tab builds them through
 * the functions from testInspectors. A reload of the same layer must reach the existing panel as a
 * refresh, while another layer gets a new panel and the old one is deleted later. TextLayerPanel
 * writes typed text into the model, so the tests can send an edit through the file and back under
 * a focused editor.
 */
#include "app/views/inspector/DesignTab.hpp"

#include "app/model/LayerEdits.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "app/views/chat/Sidebar.hpp"
#include "app/views/inspector/InspectorPanel.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/TextArea.hpp"
#include "kit/core/io/FileReading.hpp"

#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A layer's panel as the inspectors build theirs: a "Transform" section and
/// a text area that edits the layer's "text" through the model.
class TextLayerPanel : public InspectorPanel {
public:
    TextLayerPanel(LayerEdits& edits, SettingsStore& settings, std::string layerId)
        : edits_(edits), layerId_(std::move(layerId))
    {
        // Adding the widgets to this layout makes the panel their parent, so Qt deletes them with
        // it and the raw pointers own nothing.
        auto* column = new QVBoxLayout(this);
        // The section receives a function rather than a widget, so it can do without content while
        // it is closed.
        transform_ = new InspectorSection("Transform", settings, [] { return new QLabel("X Y"); });
        // currentText reads edits_ and layerId_, which the initializer list has already set.
        text_ = new TextArea(currentText(), [this](const QString& typed) {
            edits_.setParam(*spec(), layerId_, JSONValue(typed.toStdString()));
        });
        column->addWidget(transform_);
        column->addWidget(text_);
    }

    void refresh() override
    {
        ++refreshes;
        // During typing this puts back the text that was just stored, and the typing test shows
        // that neither focus nor characters are lost by it.
        text_->setText(currentText());
    }

    std::optional<ParamSpec> spec() const { return edits_.textParam(layerId_); }
    QString currentText() const
    {
        // A layer without a text parameter, or with a value that is not a string, gives an empty
        // text.
        const auto text = spec() ? edits_.value(*spec(), layerId_) : JSONValue();
        return text.isString() ? QString::fromStdString(text.asString()) : QString();
    }

    const std::string& layerId() const { return layerId_; }

    LayerEdits& edits_;
    std::string layerId_;
    InspectorSection* transform_;
    TextArea* text_;
    // Counts refreshes, so a test can tell a refreshed panel from one that was merely left alone.
    int refreshes = 0;
};

// Remembers only which scene it was built for, which is all the tests ask of it.
class ScenePanel : public InspectorPanel {
public:
    explicit ScenePanel(std::string sceneId) : sceneId(std::move(sceneId)) {}
    void refresh() override {}
    std::string sceneId;
};

// Both functions return a new panel that the tab takes over. The edits and settings are held by
// reference, so they have to outlive the tab.
DesignTab::Inspectors testInspectors(LayerEdits& edits, SettingsStore& settings)
{
    return {[&edits, &settings](const LayerRef& layer) { return new TextLayerPanel(edits, settings, layer.id); },
            [](const std::string& sceneId) { return new ScenePanel(sceneId); }};
}

/// Two scenes, the first with two text layers, opened in the real model.
class DesignTabWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig_.model().open(project_.root(), false);
        rig_.advance(0ms);
        tab_ = makeTab();
    }

    // Each call gives another tab over the same model and settings, which lets a test check what a
    // new tab takes over from an earlier one.
    std::unique_ptr<DesignTab> makeTab()
    {
        AppModel& model = rig_.model();
        auto tab = std::make_unique<DesignTab>(model.openProject(), model.selection(),
                                               testInspectors(model.layerEdits(), rig_.settings()));
        tab->resize(320, 500);
        tab->show();
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        return tab;
    }

    // The panels here have no Q_OBJECT macro, so qobject_cast can't tell them apart and
    // dynamic_cast is used. The result is null for the other kind of panel or for none.
    TextLayerPanel* layerPanel() const { return dynamic_cast<TextLayerPanel*>(tab_->panel()); }
    ScenePanel* scenePanel() const { return dynamic_cast<ScenePanel*>(tab_->panel()); }
    std::string sceneFile() const { return readDocumentFile(project_.root() / "scenes/intro/scene.json"); }

    test::ProjectFixture project_{{{"intro", 2000,
                                    R"([{"id":"title","type":"Text","props":{"text":"Hi"}},)"
                                    R"({"id":"caption","type":"Text","props":{"text":"Small"}}])"},
                                   {"outro"}}};
    test::ModelRig rig_;
    // Declared last, so the tab goes before the model it refers to.
    std::unique_ptr<DesignTab> tab_;
};

TEST_F(DesignTabWindow, showsTheSelectedLayerElseTheSelectedSceneElseNothing)
{
    // Opening the project is enough to have its first scene selected and shown.
    ASSERT_NE(scenePanel(), nullptr);
    EXPECT_EQ(scenePanel()->sceneId, "intro");

    rig_.model().select(std::optional<std::string>("title"));
    ASSERT_NE(layerPanel(), nullptr);
    EXPECT_EQ(layerPanel()->layerId(), "title");

    rig_.model().select(std::optional<std::string>("nowhere"));
    ASSERT_NE(scenePanel(), nullptr) << "a layer id the scene does not have shows the scene";

    // The unknown layer id is still selected here, so with the scene gone too there is nothing
    // left to fall back on.
    rig_.model().setSelectedSceneID("gone");
    EXPECT_EQ(tab_->panel(), nullptr);
    EXPECT_EQ(DesignTab::shown(rig_.model().selection()), DesignTab::Shown{});
}

TEST_F(DesignTabWindow, keepsThePanelOfOneLayerAcrossReloadsAndBuildsANewOneForAnother)
{
    rig_.model().select(std::optional<std::string>("title"));
    // A QPointer turns null when its object is deleted, which the end of this test relies on.
    QPointer<InspectorPanel> first = tab_->panel();
    std::string changed = sceneFile();
    // The 11 characters replaced are the length of "text":"Hi" with its quotes. The first match
    // belongs to the title layer.
    changed.replace(changed.find(R"("text":"Hi")"), 11, R"("text":"Hey")");
    project_.write("scenes/intro/scene.json", changed);
    rig_.model().openProject().reload(project_.root());
    EXPECT_EQ(tab_->panel(), first.data());
    EXPECT_GE(layerPanel()->refreshes, 1) << "a reload that changed the scene refreshes the panel";

    rig_.model().select(std::optional<std::string>("caption"));
    EXPECT_EQ(layerPanel()->layerId(), "caption");
    EXPECT_FALSE(first.isNull()) << "the old panel is deleted later";
    // No event loop runs in the test, so the pending deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(DesignTabWindow, typingKeepsFocusAndEveryCharacterThroughFileLoopReloads)
{
    rig_.model().select(std::optional<std::string>("title"));
    TextLayerPanel* panel = layerPanel();
    ASSERT_NE(panel, nullptr);
    QPlainTextEdit* editor = panel->text_->editor();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);

    // One character in each round, so a reload falls between every two keys. Text lost or a cursor
    // moved by any of them would spoil "Hiabc".
    for (const char* character : {"a", "b", "c"}) {
        QTest::keyClicks(editor, character);
        // The watcher reports the write a moment later, and the model reloads.
        rig_.watchers.deliver({"scenes/intro/scene.json"});
        rig_.advance(200ms);
    }
    EXPECT_EQ(layerPanel(), panel) << "the same panel";
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->toPlainText(), "Hiabc");
    EXPECT_NE(sceneFile().find(R"("text": "Hiabc")"), std::string::npos) << sceneFile();
}

TEST_F(DesignTabWindow, aCollapsedSectionStaysCollapsedForEveryLayerAndInANewTab)
{
    rig_.model().select(std::optional<std::string>("title"));
    QTest::mouseClick(layerPanel()->transform_->toggle(), Qt::LeftButton);
    EXPECT_FALSE(layerPanel()->transform_->isOpen());
    // The key holds the section's title and no layer id, which is why the state carries over to
    // other layers.
    EXPECT_EQ(rig_.settings().boolean("inspector.section.Transform"), false);

    rig_.model().select(std::optional<std::string>("caption"));
    EXPECT_FALSE(layerPanel()->transform_->isOpen());
    // A section that starts closed does not build its content.
    EXPECT_EQ(layerPanel()->transform_->content(), nullptr);

    // The caption layer is still selected in the model, so the new tab shows a layer panel at
    // once.
    tab_ = makeTab();
    ASSERT_NE(layerPanel(), nullptr);
    EXPECT_FALSE(layerPanel()->transform_->isOpen());
}

TEST_F(DesignTabWindow, aPanelTallerThanTheTabShowsABarThatSaysItGoesOnBelow)
{
    rig_.model().select(std::optional<std::string>("title"));
    const struct {
        int height;
        bool bar;
    } cases[] = {{40, true}, {800, false}};
    for (const auto& each : cases) {
        tab_->resize(320, each.height);
        // The bar follows the resize only once the layout has been worked out, so its state is
        // awaited.
        EXPECT_TRUE(test::waitUntil([&] { return tab_->verticalScrollBar()->isVisible() == each.bar; }))
            << "tab " << each.height << " high";
    }
}

TEST_F(DesignTabWindow, theSidebarsDesignTabIsTheDesignTab)
{
    const std::unique_ptr<Sidebar> madeSidebar{makeSidebar(rig_.model(), {rig_.settings(), rig_.fileChooser})};
    Sidebar& sidebar = *madeSidebar;
    rig_.model().windowState().showSidebarTab(SidebarTab::design);
    // tab_ is not a child of the sidebar, so the tab found here is the sidebar's own.
    EXPECT_NE(sidebar.findChild<DesignTab*>(), nullptr);
}

TEST(DesignTab, showsNothingWithoutAProjectEvenWithASceneIdSelected)
{
    OpenProject openProject;
    // The return type is spelled out because a lambda would otherwise return a copy of the list
    // instead of a reference to the project's own.
    Selection selection{[&openProject]() -> const std::vector<ResolvedScene>& { return openProject.scenes(); }};
    // The layer function is left empty, since this test selects no layer.
    DesignTab tab(openProject, selection, {{}, [](const std::string& sceneId) { return new ScenePanel(sceneId); }});
    EXPECT_EQ(tab.panel(), nullptr);

    // The id alone must not bring up a panel, since no open project has such a scene.
    selection.selectScene("intro");
    EXPECT_EQ(tab.panel(), nullptr);
}

} // namespace
} // namespace zoetra
