#pragma once

#include "app/views/kit/KeyedListModel.hpp"

#include <optional>
#include <string>

namespace zoetra {

class AgentChoice;

/// One row of the model list: the "Default" choice, the "Finding models…"
/// line, a provider's header or one of the agent's models.
struct ModelListEntry {
    enum class Kind { choice, progress, header };

    Kind kind = Kind::choice;
    /// The model a choice row stands for; none for "Default".
    std::optional<std::string> modelId;
    std::string title;
    std::string detail;
    bool chosen = false;

    /// Rows are told apart by kind and model, or by a header's title.
    std::string key() const;
    friend bool operator==(const ModelListEntry&, const ModelListEntry&) = default;
};

/// The model list of one agent as an item model: "Default", the "Finding
/// models…" line while the list loads, then the models matching the search,
/// grouped under their providers' headers in upper case. It follows the agent
/// choice and the search by edits, so the current row stays put while a list
/// loads or a choice changes. A row's display and accessible text is its title;
/// headers and the progress line are neither enabled nor selectable, so the
/// keyboard passes over them.
///
///   ModelListModel models(agents);
///   models.show("claude", searchText);
///   models.chosenRow();
class ModelListModel : public KeyedListModel<ModelListEntry> {
    Q_OBJECT
public:
    static const std::string& progressTitle();

    enum Role { kindRole = Qt::UserRole + 1, detailRole, chosenRole };

    explicit ModelListModel(AgentChoice& agents, QObject* parent = nullptr);

    /// Lists the models of `agentID` that match `search`.
    void show(std::string agentID, std::string search);
    /// The row of the stored choice, or -1.
    int chosenRow() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ModelListEntry> wantedRows() const;

    AgentChoice& agents_;
    std::string agentID_;
    std::string search_;
};

} // namespace zoetra
