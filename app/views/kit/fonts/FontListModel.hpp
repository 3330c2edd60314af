#pragma once

#include "app/views/kit/fonts/FontLibrary.hpp"
#include "app/views/kit/fonts/FontPickerList.hpp"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>

#include <vector>

namespace zoetra {

/// The font picker's list as an item model: section headers and one row per
/// font. A row's display and accessible text is the font's name, its font
/// (`Qt::FontRole`) is its own face, looked up the first time a view asks for
/// it, so a list of hundreds of families opens at once. Headers are neither
/// enabled nor selectable: the keyboard passes over them.
///
///   FontListModel fonts(FontLibrary::shared());
///   fonts.setItems(fontPickerList::items(input), project.root);
///   view->setModel(&fonts);
class FontListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { kindRole = Qt::UserRole + 1, valueRole, selectedRole };

    explicit FontListModel(FontLibrary& library, QObject* parent = nullptr);

    void setItems(std::vector<fontPickerList::Item> items, FontLibrary::Root root);
    const std::vector<fontPickerList::Item>& items() const { return items_; }
    /// How many rows have had their face looked up.
    int facesLookedUp() const { return int(faces_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const QFont& face(const FontEntry& entry) const;

    FontLibrary& library_;
    FontLibrary::Root root_;
    std::vector<fontPickerList::Item> items_;
    mutable QHash<QString, QFont> faces_; ///< row fonts by value, looked up as views ask
};

} // namespace zoetra
