#pragma once

#include "app/model/ViewSelection.hpp"

#include <QObject>

#include <optional>
#include <string>

namespace zoetra {

/// What the main window shows: the workspace, the preview's mode, the
/// sidebar's tab, the chat's scope, the sheets over the window and the layer
/// whose text is being edited on the stage.
///
/// The inline text edit belongs to the stage of the preview on screen, so a
/// new preview mode ends it. Confined to the main thread; a write that stores
/// an equal value emits nothing.
class WindowState : public QObject {
    Q_OBJECT

public:
    explicit WindowState(QObject* parent = nullptr);

    WorkspaceTab workspaceTab() const { return workspaceTab_; }
    PreviewMode previewMode() const { return previewMode_; }
    SidebarTab sidebarTab() const { return sidebarTab_; }
    ChatScope chatScope() const { return chatScope_; }
    bool showingNewVideo() const { return showingNewVideo_; }
    bool showingArtDirection() const { return showingArtDirection_; }
    /// The id of the layer whose text the stage edits in place.
    const std::optional<std::string>& editingTextLayer() const { return editingTextLayer_; }
    /// The key of the chat on screen while `sceneId` is selected: "project"
    /// for the project chat; "scene:" and the scene's id ("scene:" alone
    /// without one) for the scene chat.
    std::string chatScopeKey(const std::optional<std::string>& sceneId) const;

    void showWorkspace(WorkspaceTab tab);
    /// Shows the preview in `mode`; a new mode ends the inline text edit.
    /// Returns whether the mode changed.
    bool showPreview(PreviewMode mode);
    void showSidebarTab(SidebarTab tab);
    /// Returns whether the scope changed.
    bool showChat(ChatScope scope);
    void showNewVideo(bool shown);
    void showArtDirection(bool shown);
    /// Opens the inline text editor on the layer `layerId`.
    void beginTextEdit(std::string layerId);
    /// Closes the inline text editor; what was typed is written already.
    void endTextEdit();

signals:
    void workspaceTabChanged();
    void previewModeChanged();
    void sidebarTabChanged();
    void chatScopeChanged();
    void showingNewVideoChanged();
    void showingArtDirectionChanged();
    void editingTextLayerChanged();

private:
    /// Stores `value` and emits `changed`, unless it equals the stored one;
    /// returns whether it changed.
    template <typename T>
    bool assign(T& field, T value, void (WindowState::*changed)())
    {
        if (field == value)
            return false;
        field = std::move(value);
        (this->*changed)();
        return true;
    }

    void setEditingTextLayer(std::optional<std::string> value);

    WorkspaceTab workspaceTab_ = WorkspaceTab::edit;
    PreviewMode previewMode_ = PreviewMode::scene;
    SidebarTab sidebarTab_ = SidebarTab::chat;
    ChatScope chatScope_ = ChatScope::scene;
    bool showingNewVideo_ = false;
    bool showingArtDirection_ = false;
    std::optional<std::string> editingTextLayer_;
};

} // namespace zoetra
