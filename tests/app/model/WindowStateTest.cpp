#include "app/model/WindowState.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace zoetra {
namespace {

using Names = std::set<std::string>;

TEST(WindowState, aNewWindowShowsTheEditorWithTheSceneChatAndNoSheet)
{
    const WindowState window;
    EXPECT_EQ(window.workspaceTab(), WorkspaceTab::edit);
    EXPECT_EQ(window.previewMode(), PreviewMode::scene);
    EXPECT_EQ(window.sidebarTab(), SidebarTab::chat);
    EXPECT_EQ(window.chatScope(), ChatScope::scene);
    EXPECT_FALSE(window.showingNewVideo());
    EXPECT_FALSE(window.showingArtDirection());
    EXPECT_FALSE(window.editingTextLayer());
}

TEST(WindowState, eachOperationChangesOnlyItsOwnStateAndAnEqualWriteEmitsNothing)
{
    struct Case {
        const char* name;
        std::function<void(WindowState&)> change;
        std::function<bool(const WindowState&)> changed;
        Names fired;
    };
    const Case cases[] = {
        {"the storyboard", [](WindowState& w) { w.showWorkspace(WorkspaceTab::storyboard); },
         [](const WindowState& w) { return w.workspaceTab() == WorkspaceTab::storyboard; }, {"workspaceTabChanged"}},
        {"the whole video", [](WindowState& w) { w.showPreview(PreviewMode::video); },
         [](const WindowState& w) { return w.previewMode() == PreviewMode::video; }, {"previewModeChanged"}},
        {"the design tab", [](WindowState& w) { w.showSidebarTab(SidebarTab::design); },
         [](const WindowState& w) { return w.sidebarTab() == SidebarTab::design; }, {"sidebarTabChanged"}},
        {"the project chat", [](WindowState& w) { w.showChat(ChatScope::project); },
         [](const WindowState& w) { return w.chatScope() == ChatScope::project; }, {"chatScopeChanged"}},
        {"the new-video sheet", [](WindowState& w) { w.showNewVideo(true); },
         [](const WindowState& w) { return w.showingNewVideo(); }, {"showingNewVideoChanged"}},
        {"the art-direction sheet", [](WindowState& w) { w.showArtDirection(true); },
         [](const WindowState& w) { return w.showingArtDirection(); }, {"showingArtDirectionChanged"}},
        {"a text edit", [](WindowState& w) { w.beginTextEdit("title"); },
         [](const WindowState& w) { return w.editingTextLayer() == "title"; }, {"editingTextLayerChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState window;
        test::SignalLog log(window);
        c.change(window);
        EXPECT_TRUE(c.changed(window));
        EXPECT_EQ(log.fired(), c.fired);

        log.clear();
        c.change(window);
        EXPECT_TRUE(c.changed(window));
        EXPECT_EQ(log.fired(), Names{});
    }
}

TEST(WindowState, theTextEditEndsWithItsPreviewModeOnly)
{
    struct Case {
        const char* name;
        std::function<bool(WindowState&)> change;
        bool changes;
        std::optional<std::string> editingAfter;
        Names fired;
    };
    const Case cases[] = {
        {"another preview mode", [](WindowState& w) { return w.showPreview(PreviewMode::video); }, true,
         std::nullopt, {"previewModeChanged", "editingTextLayerChanged"}},
        {"the same preview mode", [](WindowState& w) { return w.showPreview(PreviewMode::scene); }, false, "title",
         {}},
        {"another chat scope", [](WindowState& w) { return w.showChat(ChatScope::project); }, true, "title",
         {"chatScopeChanged"}},
        {"the same chat scope", [](WindowState& w) { return w.showChat(ChatScope::scene); }, false, "title", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState window;
        window.beginTextEdit("title");
        test::SignalLog log(window);
        EXPECT_EQ(c.change(window), c.changes);
        EXPECT_EQ(window.editingTextLayer(), c.editingAfter);
        EXPECT_EQ(log.fired(), c.fired);
    }
}

TEST(WindowState, theChatScopeKeyNamesTheProjectOrTheSelectedScene)
{
    struct Case {
        const char* name;
        ChatScope scope;
        std::optional<std::string> sceneId;
        std::string key;
    };
    const Case cases[] = {
        {"a scene chat with a scene", ChatScope::scene, "intro", "scene:intro"},
        {"a scene chat without a scene", ChatScope::scene, std::nullopt, "scene:"},
        {"the project chat with a scene", ChatScope::project, "intro", "project"},
        {"the project chat without a scene", ChatScope::project, std::nullopt, "project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState window;
        window.showChat(c.scope);
        EXPECT_EQ(window.chatScopeKey(c.sceneId), c.key);
    }
}

TEST(WindowState, aTextEditMovesToAnotherLayerAndEndsOnce)
{
    WindowState window;
    window.beginTextEdit("title");
    test::SignalLog log(window);
    window.beginTextEdit("caption");
    EXPECT_EQ(window.editingTextLayer(), "caption");
    EXPECT_EQ(log.fired(), Names{"editingTextLayerChanged"});

    log.clear();
    window.endTextEdit();
    EXPECT_FALSE(window.editingTextLayer());
    EXPECT_EQ(log.fired(), Names{"editingTextLayerChanged"});
}

} // namespace
} // namespace zoetra
