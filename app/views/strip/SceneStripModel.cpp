/*
 * Mirrors the project's scenes as a flat Qt list. wantedRows() reads the current ids and names,
 * and follow() from the base class takes them over, once at construction and then on project or
 * storyboard changes. The selection is not stored: selectedRow() works it out on each call.
 */
#include "app/views/strip/SceneStripModel.hpp"

#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "app/views/strip/SceneStripPlan.hpp"

namespace zoetra {

SceneStripModel::SceneStripModel(const OpenProject& openProject, const Selection& selection,
                                 const WindowState& windowState, const Playback& playback, QObject* parent)
    : KeyedListModel<SceneStripEntry>(parent), openProject_(openProject), selection_(selection), windowState_(windowState),
      playback_(playback)
{
    follow(wantedRows());
    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project() || change.storyboard)
            follow(wantedRows());
    });
}

QVariant SceneStripModel::data(const QModelIndex& index, int role) const
{
    // Turns away the root index, rows out of range and indexes with a parent before at() is
    // reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SceneStripEntry& entry = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(entry.name);
    case sceneIdRole: return QString::fromStdString(entry.sceneId);
    default: return {};
    }
}

QHash<int, QByteArray> SceneStripModel::roleNames() const
{
    // Starts from the base class's names so that the standard roles keep theirs.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(sceneIdRole, "sceneId");
    return names;
}

int SceneStripModel::selectedRow() const
{
    // SceneStrip::updateItem() asks the same function, so the selection ring and the keyboard's
    // current row agree.
    const std::optional<std::string> selected = sceneStripPlan::selectedCard(
        windowState_.previewMode(), selection_.sceneId(), playback_.sceneAtVideoTime());
    return selected ? find(*selected) : -1;
}

std::vector<SceneStripEntry> SceneStripModel::wantedRows() const
{
    std::vector<SceneStripEntry> wanted;
    for (const ResolvedScene& scene : openProject_.scenes())
        wanted.push_back({scene.sceneId, openProject_.sceneName(scene.sceneId)});
    return wanted;
}

} // namespace zoetra
