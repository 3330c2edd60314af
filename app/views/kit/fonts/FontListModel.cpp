#include "app/views/kit/fonts/FontListModel.hpp"

#include "app/views/kit/BrandFonts.hpp"

namespace zoetra {

FontListModel::FontListModel(FontLibrary& library, QObject* parent) : QAbstractListModel(parent), library_(library) {}

void FontListModel::setItems(std::vector<fontPickerList::Item> items, FontLibrary::Root root)
{
    if (items == items_ && root == root_)
        return;
    // A search shows another list altogether: the rows start afresh.
    beginResetModel();
    if (root != root_)
        faces_.clear();
    root_ = std::move(root);
    items_ = std::move(items);
    endResetModel();
}

int FontListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant FontListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const fontPickerList::Item& item = items_[std::size_t(index.row())];
    const bool header = item.kind == fontPickerList::Item::Kind::header;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return item.title;
    case Qt::FontRole: return header ? QVariant() : QVariant(face(item.entry));
    case kindRole: return int(item.kind);
    case valueRole: return header ? QVariant() : QVariant(item.entry.value);
    case selectedRole: return item.selected;
    default: return {};
    }
}

Qt::ItemFlags FontListModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        items_[std::size_t(index.row())].kind == fontPickerList::Item::Kind::header)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

const QFont& FontListModel::face(const FontEntry& entry) const
{
    auto found = faces_.find(entry.value);
    if (found == faces_.end()) {
        QFont font = brand::systemFont(14);
        if (library_.drawsItsName(entry.value))
            font.setFamilies({library_.previewFamily(entry.value, root_)});
        found = faces_.insert(entry.value, font);
    }
    return *found;
}

} // namespace zoetra
