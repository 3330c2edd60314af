#include "app/model/ViewSelection.hpp"

namespace zoetra {
namespace {

template <typename Case, std::size_t count>
std::optional<Case> caseTitled(const std::array<Case, count>& cases, std::string_view text)
{
    for (const Case value : cases)
        if (title(value) == text)
            return value;
    return std::nullopt;
}

} // namespace

std::string_view title(WorkspaceTab tab) { return tab == WorkspaceTab::storyboard ? "Storyboard" : "Edit"; }
std::string_view title(PreviewMode mode) { return mode == PreviewMode::scene ? "This scene" : "Whole video"; }
std::string_view title(ChatScope scope) { return scope == ChatScope::scene ? "Scene" : "Project"; }

std::string_view title(SidebarTab tab)
{
    switch (tab) {
    case SidebarTab::chat: return "Chat";
    case SidebarTab::design: return "Design";
    case SidebarTab::animation: return "Animation";
    }
    return {};
}

std::optional<WorkspaceTab> workspaceTabTitled(std::string_view text) { return caseTitled(allWorkspaceTabs, text); }
std::optional<PreviewMode> previewModeTitled(std::string_view text) { return caseTitled(allPreviewModes, text); }
std::optional<ChatScope> chatScopeTitled(std::string_view text) { return caseTitled(allChatScopes, text); }
std::optional<SidebarTab> sidebarTabTitled(std::string_view text) { return caseTitled(allSidebarTabs, text); }

} // namespace zoetra
