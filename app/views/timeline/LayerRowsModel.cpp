/*
 * Turns the selected scene into one flat list of layer rows and keeps it current. A change to the
 * project or to the selected scene rebuilds the wanted rows, and the keyed base list is brought in
 * line with them. Both sources are held by reference, so they must outlive the model.
 */
#include "app/views/timeline/LayerRowsModel.hpp"

#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/timeline/LayerSections.hpp"

namespace zoetra {

LayerRowsModel::LayerRowsModel(const OpenProject& openProject, const Selection& selection, QObject* parent)
    : KeyedListModel<LayerRowsEntry>(parent), openProject_(openProject), selection_(selection)
{
    follow(wantedRows());
    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            follow(wantedRows());
    });
    connect(&selection_, &Selection::sceneIdChanged, this, [this] { follow(wantedRows()); });
}

QVariant LayerRowsModel::data(const QModelIndex& index, int role) const
{
    // Stops an invalid index, one of another model or one past the end before its row number
    // reaches at().
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LayerRowsEntry& entry = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(entry.layer.name);
    case layerIdRole: return QString::fromStdString(entry.ref.id);
    case wholeVideoRole: return entry.layer.global;
    case stackIndexRole: return entry.stackIndex;
    default: return {};
    }
}

QHash<int, QByteArray> LayerRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(layerIdRole, "layerId");
    names.insert(wholeVideoRole, "wholeVideo");
    names.insert(stackIndexRole, "stackIndex");
    return names;
}

int LayerRowsModel::selectedRow() const
{
    const ResolvedScene::Layer* selected = selection_.layer();
    return selected ? find(LayerRef::of(*selected)) : -1;
}

std::vector<LayerRowsEntry> LayerRowsModel::wantedRows() const
{
    std::vector<LayerRowsEntry> wanted;
    const ResolvedScene* scene = selection_.scene();
    if (!scene)
        return wanted;
    // The waveform flag sets just the music lane, which is not read here, so false does for the
    // rows.
    const LayerSections sections = LayerSections::of(scene, false);
    for (bool wholeVideo : {true, false})
        for (const LayerSections::Row& row : wholeVideo ? sections.wholeVideoRows : sections.sceneRows) {
            LayerRef ref(row.layerId, wholeVideo);
            // A reference that finds no layer in the scene adds no row. The entry holds its own
            // copy of the layer, so a later comparison does not depend on the scene still being
            // there.
            if (const ResolvedScene::Layer* layer = ref.in(*scene))
                wanted.push_back({std::move(ref), row.stackIndex, *layer});
        }
    return wanted;
}

} // namespace zoetra
