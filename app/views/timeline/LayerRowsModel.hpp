#pragma once

#include "app/views/kit/KeyedListModel.hpp"
#include "kit/core/timing/LayerRef.hpp"

namespace zoetra {

class OpenProject;
class Selection;

/// One row of the layer timeline: a layer of the selected scene, named with
/// its list, at its place in that list (0 the back-most).
struct LayerRowsEntry {
    LayerRef ref;
    int stackIndex = 0;
    ResolvedScene::Layer layer;

    const LayerRef& key() const { return ref; }
    friend bool operator==(const LayerRowsEntry&, const LayerRowsEntry&) = default;
};

/// The selected scene's layer rows as a list, top to bottom: the whole-video
/// layers, then the scene's own, each front to back. It follows the model by
/// edits (a layer added inserts its row, a deleted one removes it, a reordered
/// one moves, a renamed, retimed or toggled one changes), so the timeline's
/// rows keep their widgets and the keyboard keeps its place. A row's display
/// and accessible text is the layer's name.
///
///   LayerRowsModel rows(openProject, selection);
///   rows.find(*selection.layerRef());   // the selected layer's row
class LayerRowsModel : public KeyedListModel<LayerRowsEntry> {
    Q_OBJECT
public:
    enum Role { layerIdRole = Qt::UserRole + 1, wholeVideoRole, stackIndexRole };

    explicit LayerRowsModel(const OpenProject& openProject, const Selection& selection, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    /// The row of the selected layer, or -1.
    int selectedRow() const;

private:
    std::vector<LayerRowsEntry> wantedRows() const;

    const OpenProject& openProject_;
    const Selection& selection_;
};

} // namespace zoetra
