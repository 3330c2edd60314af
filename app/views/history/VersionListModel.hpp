#pragma once

#include "app/views/history/HistoryControlsPlan.hpp"
#include "app/views/kit/KeyedListModel.hpp"

namespace zoetra {

/// The versions list as an item model: one row per listed version, newest
/// first. A row's display text is the version's message; a screen reader
/// hears the message as its name and the date, and whether it is the current
/// version, as its description. The current version's row is not enabled:
/// the keyboard passes over it and it cannot be chosen.
///
///   VersionListModel versions;
///   versions.setEntries(plan.entries);
///   view->setModel(&versions);
class VersionListModel : public KeyedListModel<historyControlsPlan::Entry> {
    Q_OBJECT
public:
    /// The checkpoint's date relative to now (`Qt::UserRole`), and its mark (`markRole`, a `Mark`).
    enum Role { whenRole = Qt::UserRole + 1, markRole };

    using KeyedListModel::KeyedListModel;

    void setEntries(std::vector<historyControlsPlan::Entry> entries) { follow(std::move(entries)); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

} // namespace zoetra
