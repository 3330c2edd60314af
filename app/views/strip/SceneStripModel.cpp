#include "app/views/strip/SceneStripModel.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/strip/SceneStripRules.hpp"

namespace zoetra {

SceneStripModel::SceneStripModel(const AppModel& model, QObject* parent)
    : KeyedListModel<SceneStripEntry>(parent), model_(model)
{
    follow(wantedRows());
    for (auto changed :
         {&ProjectTiming::scenesChanged, &ProjectTiming::projectChanged, &ProjectTiming::storyboardChanged})
        connect(&model_.timing(), changed, this, [this] { follow(wantedRows()); });
}

QVariant SceneStripModel::data(const QModelIndex& index, int role) const
{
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
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(sceneIdRole, "sceneId");
    return names;
}

int SceneStripModel::selectedRow() const
{
    const std::optional<std::string> selected = sceneStripRules::selectedCard(
        model_.windowState().previewMode(), model_.selection().sceneId(), model_.playback().sceneAtVideoTime());
    return selected ? find(*selected) : -1;
}

std::vector<SceneStripEntry> SceneStripModel::wantedRows() const
{
    std::vector<SceneStripEntry> wanted;
    for (const ResolvedScene& scene : model_.timing().scenes())
        wanted.push_back({scene.sceneId, model_.timing().sceneName(scene.sceneId)});
    return wanted;
}

} // namespace zoetra
