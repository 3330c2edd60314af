#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zoetra {

/// The main window's workspace: the storyboard board or the editor.
enum class WorkspaceTab { storyboard, edit };
/// What the preview shows: the selected scene alone, or the whole video.
enum class PreviewMode { scene, video };
/// Which conversation the chat shows: the selected scene's, or the project's.
enum class ChatScope { scene, project };
/// The sidebar's tab.
enum class SidebarTab { chat, design, animation };

// Each case's title is its identity and the text the views show; the lists
// hold every case in order; a text that names no case gives nothing.

std::string_view title(WorkspaceTab tab);
std::string_view title(PreviewMode mode);
std::string_view title(ChatScope scope);
std::string_view title(SidebarTab tab);

inline constexpr std::array allWorkspaceTabs{WorkspaceTab::storyboard, WorkspaceTab::edit};
inline constexpr std::array allPreviewModes{PreviewMode::scene, PreviewMode::video};
inline constexpr std::array allChatScopes{ChatScope::scene, ChatScope::project};
inline constexpr std::array allSidebarTabs{SidebarTab::chat, SidebarTab::design, SidebarTab::animation};

std::optional<WorkspaceTab> workspaceTabTitled(std::string_view title);
std::optional<PreviewMode> previewModeTitled(std::string_view title);
std::optional<ChatScope> chatScopeTitled(std::string_view title);
std::optional<SidebarTab> sidebarTabTitled(std::string_view title);

} // namespace zoetra
