#pragma once

#include "app/views/kit/KeyedListModel.hpp"

#include <string>

namespace zoetra {

class Playback;
class OpenProject;
class Selection;
class WindowState;

/// One card of the scene strip: a scene, by id, with the name its card shows.
struct SceneStripEntry {
    std::string sceneId;
    std::string name;

    const std::string& key() const { return sceneId; }
    friend bool operator==(const SceneStripEntry&, const SceneStripEntry&) = default;
};

/// The scene strip's cards as a list: one row per scene in timeline order.
/// It follows the model by edits (a scene added inserts its row, a deleted
/// one removes it, a reordered one moves, a renamed one changes), so the
/// strip keeps every card and the keyboard keeps its place. A row's display
/// and accessible text is the scene's name.
///
///   SceneStripModel scenes(openProject, selection, windowState, playback);
///   scenes.selectedRow();   // the card shown selected, or -1
class SceneStripModel : public KeyedListModel<SceneStripEntry> {
    Q_OBJECT
public:
    enum Role { sceneIdRole = Qt::UserRole + 1 };

    SceneStripModel(const OpenProject& openProject, const Selection& selection, const WindowState& windowState,
                    const Playback& playback, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// The row of the card shown selected (in whole-video mode the scene under
    /// the video time), or -1.
    int selectedRow() const;

private:
    std::vector<SceneStripEntry> wantedRows() const;

    const OpenProject& openProject_;
    const Selection& selection_;
    const WindowState& windowState_;
    const Playback& playback_;
};

} // namespace zoetra
