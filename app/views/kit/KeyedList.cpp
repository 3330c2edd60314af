#include "app/views/kit/KeyedList.hpp"

#include <QBoxLayout>

namespace zoetra {

KeyedList::KeyedList(MakeRow makeRow, UpdateRow updateRow, QWidget* parent)
    : KeyedList(std::move(makeRow), std::move(updateRow), new QVBoxLayout, parent)
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

KeyedList::KeyedList(MakeRow makeRow, UpdateRow updateRow, QLayout* arrangement, QWidget* parent)
    : QWidget(parent), makeRow_(std::move(makeRow)), updateRow_(std::move(updateRow)), layout_(arrangement)
{
    setLayout(layout_);
}

void KeyedList::setSpacing(int spacing) { layout_->setSpacing(spacing); }

QWidget* KeyedList::row(const QString& key) const
{
    const auto found = rows_.find(key);
    return found == rows_.end() ? nullptr : found->second;
}

void KeyedList::setKeys(const QStringList& keys)
{
    QStringList unique;
    for (const QString& key : keys)
        if (!unique.contains(key))
            unique << key;

    for (auto entry = rows_.begin(); entry != rows_.end();) {
        if (unique.contains(entry->first)) {
            ++entry;
            continue;
        }
        layout_->removeWidget(entry->second);
        entry->second->deleteLater();
        entry->second->hide();
        entry = rows_.erase(entry);
    }
    // Taking rows out of the layout leaves the widgets as they are (parent,
    // focus, a mouse grab); only their places change.
    while (layout_->count() > 0)
        delete layout_->takeAt(0);
    for (const QString& key : unique) {
        QWidget*& row = rows_[key];
        if (!row)
            row = makeRow_(key);
        updateRow_(row, key);
        layout_->addWidget(row);
    }
    // A screen reader reads the rows in the order of the list's children: a
    // row made or moved since goes to its place there as well.
    if (unique != keys_)
        for (const QString& key : unique)
            rows_[key]->raise();
    keys_ = unique;
}

} // namespace zoetra
