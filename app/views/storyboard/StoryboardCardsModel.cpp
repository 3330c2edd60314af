/*
 * Keeps one row per scene in step with the project and reports differences as removals, moves,
 * insertions and changes, never as a reset, so a view can keep what it holds for the rows that
 * stay. A project or storyboard change runs follow(), which computes the wanted rows and brings
 * the present ones to them in three steps. Rows are matched by scene id, so ids have to be unique
 * in the list. Changes in generation, thumbnails and conversation are announced through
 * marksChanged() and leave the rows untouched.
 */
#include "app/views/storyboard/StoryboardCardsModel.hpp"

#include "app/views/storyboard/CardLook.hpp"

#include <algorithm>
#include <set>

namespace zoetra {
namespace {

template <typename Rows>
bool holds(const Rows& rows, const std::string& sceneId)
{
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.entry.sceneId == sceneId; });
}

} // namespace

StoryboardCardsModel::StoryboardCardsModel(const StoryboardConcerns& concerns, QObject* parent)
    : QAbstractListModel(parent), concerns_(concerns)
{
    // Filled without insert signals, as no view can be attached during construction.
    rows_ = wantedRows();
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project() || change.storyboard)
            follow();
    });
    connect(&concerns_.generation, &Generation::scenesChanged, this, &StoryboardCardsModel::marksChanged);
    connect(&concerns_.builds, &Builds::thumbnailsChanged, this, &StoryboardCardsModel::marksChanged);
    for (auto changed : {&Conversation::busyScopesChanged, &Conversation::liveEditedScenesChanged})
        connect(&concerns_.conversation, changed, this, &StoryboardCardsModel::marksChanged);
}

int StoryboardCardsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant StoryboardCardsModel::data(const QModelIndex& index, int role) const
{
    // An index out of range or from another model gets an empty value instead of reading outside
    // rows_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& shown = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(cardLook::title(shown.entry.card, shown.sceneName));
    case sceneIdRole: return QString::fromStdString(shown.entry.sceneId);
    default: return {};
    }
}

QHash<int, QByteArray> StoryboardCardsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(sceneIdRole, "sceneId");
    return names;
}

int StoryboardCardsModel::row(const std::string& sceneId) const
{
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& shown) { return shown.entry.sceneId == sceneId; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

std::vector<StoryboardCardsModel::Row> StoryboardCardsModel::wantedRows() const
{
    std::vector<Row> wanted;
    std::set<std::string> seen;
    const std::vector<ResolvedScene>& scenes = concerns_.openProject.scenes();
    for (boardContent::Entry& entry : boardContent::entries(scenes, concerns_.openProject.storyboard())) {
        // A repeated scene id keeps its first place.
        if (!seen.insert(entry.sceneId).second)
            continue;
        const ResolvedScene& scene = scenes[static_cast<std::size_t>(entry.index)];
        // Fetched before the entry is moved into the row, which leaves its sceneId unspecified.
        const std::string name = concerns_.openProject.sceneName(entry.sceneId);
        wanted.push_back({std::move(entry), name, scene.duration, scene.width, scene.height, scene.background});
    }
    return wanted;
}

void StoryboardCardsModel::follow()
{
    // The order of the steps matters: after the removal every row left is wanted, and after the
    // placing both lists have the same ids in the same order, so the last step can compare them by
    // position.
    const std::vector<Row> wanted = wantedRows();
    removeGone(wanted);
    placeInOrder(wanted);
    reportChanged(wanted);
}

void StoryboardCardsModel::removeGone(const std::vector<Row>& wanted)
{
    // From the end, a run of gone rows at a time, so the rows before stay where they are.
    for (int last = rowCount() - 1; last >= 0;) {
        if (holds(wanted, entry(last).sceneId)) {
            --last;
            continue;
        }
        // With rows a b c d e and a and e wanted, the run is found at d and grows back to b, so
        // rows 1 to 3 go in one removal and the search continues at a.
        int first = last;
        while (first > 0 && !holds(wanted, entry(first - 1).sceneId))
            --first;
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void StoryboardCardsModel::placeInOrder(const std::vector<Row>& wanted)
{
    // Every row left is wanted: row `at` takes the wanted scene `at`, moved up
    // from further down, or a run of new scenes inserted there.
    for (int at = 0; at < static_cast<int>(wanted.size());) {
        const std::string& sceneId = wanted[static_cast<std::size_t>(at)].entry.sceneId;
        if (at < rowCount() && entry(at).sceneId == sceneId) {
            ++at;
            continue;
        }
        // With rows a b c and c a b wanted, c moves from 2 to 0 and the rotation shifts a and b
        // down by one. A row found cannot lie before `at`, because those rows are already in place
        // and ids are unique; a new scene gives -1 and falls through to the insertion.
        if (const int from = row(sceneId); from > at) {
            beginMoveRows({}, from, from, {}, at);
            std::rotate(rows_.begin() + at, rows_.begin() + from, rows_.begin() + from + 1);
            endMoveRows();
            ++at;
            continue;
        }
        // With rows a d and a b c d wanted, the run at 1 covers b and c and ends before d, which
        // already has a row. The run holds at least one scene, so the loop moves on.
        int end = at;
        while (end < static_cast<int>(wanted.size()) && row(wanted[static_cast<std::size_t>(end)].entry.sceneId) < 0)
            ++end;
        beginInsertRows({}, at, end - 1);
        rows_.insert(rows_.begin() + at, wanted.begin() + at, wanted.begin() + end);
        endInsertRows();
        at = end;
    }
}

void StoryboardCardsModel::reportChanged(const std::vector<Row>& wanted)
{
    for (int at = 0; at < rowCount(); ++at) {
        Row& shown = rows_[static_cast<std::size_t>(at)];
        if (shown == wanted[static_cast<std::size_t>(at)])
            continue;
        // Stored before the signal, so that a view asking for data() in response gets the new row.
        shown = wanted[static_cast<std::size_t>(at)];
        emit dataChanged(index(at), index(at));
    }
}

void StoryboardCardsModel::marksChanged()
{
    // The rows do not record these marks, so which scene changed is unknown here and the whole
    // range is reported. An empty list has no valid first index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

} // namespace zoetra
