#include "app/model/WindowState.hpp"

#include "kit/core/agents/SessionScope.hpp"

namespace zoetra {

WindowState::WindowState(QObject* parent) : QObject(parent) {}

std::string WindowState::chatScopeKey(const std::optional<std::string>& sceneId) const
{
    if (chatScope_ == ChatScope::project)
        return "project";
    return SessionScope::sceneKey(sceneId.value_or(""));
}

void WindowState::showWorkspace(WorkspaceTab tab) { assign(workspaceTab_, tab, &WindowState::workspaceTabChanged); }

bool WindowState::showPreview(PreviewMode mode)
{
    if (mode == previewMode_)
        return false;
    setEditingTextLayer(std::nullopt);
    return assign(previewMode_, mode, &WindowState::previewModeChanged);
}

void WindowState::showSidebarTab(SidebarTab tab) { assign(sidebarTab_, tab, &WindowState::sidebarTabChanged); }

bool WindowState::showChat(ChatScope scope) { return assign(chatScope_, scope, &WindowState::chatScopeChanged); }

void WindowState::showNewVideo(bool shown) { assign(showingNewVideo_, shown, &WindowState::showingNewVideoChanged); }

void WindowState::showArtDirection(bool shown)
{
    assign(showingArtDirection_, shown, &WindowState::showingArtDirectionChanged);
}

void WindowState::beginTextEdit(std::string layerId) { setEditingTextLayer(std::move(layerId)); }

void WindowState::endTextEdit() { setEditingTextLayer(std::nullopt); }

void WindowState::setEditingTextLayer(std::optional<std::string> value)
{
    assign(editingTextLayer_, std::move(value), &WindowState::editingTextLayerChanged);
}

} // namespace zoetra
