/*
 * Answers the view's, the delegate's and screen readers' questions about a version row from the
 * plan entry behind it.
 */
#include "app/views/history/VersionListModel.hpp"

namespace zoetra {

QVariant VersionListModel::data(const QModelIndex& index, int role) const
{
    // Keeps `at` from being asked for a row outside the list, or for a child of a row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const historyControlsPlan::Entry& entry = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(entry.checkpoint.message);
    case Qt::AccessibleDescriptionRole: {
        const QString when = QString::fromStdString(entry.when);
        // The checkmark is a drawn icon, so the description says the same in words.
        return entry.mark == historyControlsPlan::Mark::current ? when + QStringLiteral(", the current version") : when;
    }
    case whenRole: return QString::fromStdString(entry.when);
    case markRole: return int(entry.mark);
    default: return {};
    }
}

Qt::ItemFlags VersionListModel::flags(const QModelIndex& index) const
{
    // The index check comes first, as `at` needs a valid row. A disabled row loses its selectable
    // flag too, but `data` still answers for it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !at(index.row()).enabled)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace zoetra
