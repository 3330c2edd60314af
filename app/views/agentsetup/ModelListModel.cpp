/*
 * Turns what the agent choice holds about one agent into the rows a list view shows, and answers
 * the view's questions about them. Two things set it going: show, which names the agent and the
 * search, and four signals of the agent choice. Both end in wantedRows, which computes the
 * complete list afresh from the current state, and in follow, which is handed the result. The
 * reading methods data, flags and chosenRow look at the held rows and do not ask the agent choice.
 */
#include "app/views/agentsetup/ModelListModel.hpp"

#include "app/views/agentsetup/ModelPickerPlan.hpp"
#include "kit/agents/AgentChoice.hpp"

#include <QString>

namespace zoetra {
namespace {

namespace rules = modelPickerPlan;

std::vector<AgentModel> agentModels(const AgentChoice& agents, const std::string& agentID)
{
    const auto held = agents.models().find(agentID);
    return held == agents.models().end() ? std::vector<AgentModel>{} : held->second;
}

} // namespace

std::string ModelListEntry::key() const
{
    switch (kind) {
    // The "model:" prefix keeps ids clear of the fixed keys: a model whose id is "default" gets
    // "model:default", while the row without a model gets "default".
    case Kind::choice: return modelId ? "model:" + *modelId : "default";
    case Kind::progress: return "progress";
    case Kind::header: return "header:" + title;
    }
    return {};
}

const std::string& ModelListModel::progressTitle()
{
    static const std::string title = "Finding models\u2026";
    return title;
}

ModelListModel::ModelListModel(AgentChoice& agents, QObject* parent)
    : KeyedListModel<ModelListEntry>(parent), agents_(agents)
{
    for (auto signal : {&AgentChoice::optionsChanged, &AgentChoice::modelsChanged, &AgentChoice::loadingModelsChanged,
                        &AgentChoice::modelChoicesChanged})
        connect(&agents_, signal, this, [this] { follow(wantedRows()); });
}

void ModelListModel::show(std::string agentID, std::string search)
{
    agentID_ = std::move(agentID);
    search_ = std::move(search);
    follow(wantedRows());
}

int ModelListModel::chosenRow() const
{
    // Gives -1 when the search hides the stored model, as no listed row is marked then.
    for (int row = 0; row < rowCount(); ++row)
        if (at(row).chosen)
            return row;
    return -1;
}

QVariant ModelListModel::data(const QModelIndex& index, int role) const
{
    // Must come before at(), which needs a row inside the list; an index with a parent or from
    // another model is turned away too.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ModelListEntry& entry = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(entry.title);
    case Qt::AccessibleDescriptionRole:
    case detailRole: return QString::fromStdString(entry.detail);
    case kindRole: return static_cast<int>(entry.kind);
    case chosenRole: return entry.chosen;
    default: return {};
    }
}

Qt::ItemFlags ModelListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || at(index.row()).kind != ModelListEntry::Kind::choice)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

std::vector<ModelListEntry> ModelListModel::wantedRows() const
{
    using Kind = ModelListEntry::Kind;
    const AgentModelChoice stored = agents_.choice(agentID_);
    const std::string name = rules::agentName(agents_.options(), agentID_);
    // The "Default" row stands outside the search, so it is listed even when no model matches.
    std::vector<ModelListEntry> wanted{
        {Kind::choice, std::nullopt, rules::defaultTitle(name), rules::defaultDetail(name), !stored.model}};
    if (agents_.loadingModels().contains(agentID_))
        wanted.push_back({Kind::progress, std::nullopt, progressTitle(), {}, false});
    // Filtering comes before grouping, so a provider without a matching model gets no header.
    for (const auto& group : rules::groups(rules::filtered(agentModels(agents_, agentID_), search_))) {
        // The upper-case title also ends up in the row's key: provider "acme" gives "header:ACME".
        if (group.provider)
            wanted.push_back({Kind::header, std::nullopt, QString::fromStdString(*group.provider).toUpper().toStdString(),
                              {}, false});
        // An empty stored.model equals no id, so without a stored model just the "Default" row is
        // marked.
        for (const AgentModel& model : group.models)
            wanted.push_back({Kind::choice, model.id, model.name, model.detail.value_or(""), stored.model == model.id});
    }
    return wanted;
}

} // namespace zoetra
