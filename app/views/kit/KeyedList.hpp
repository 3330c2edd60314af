#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

class QLayout;

namespace zoetra {

/// A vertical list of row widgets, one per key, that keeps each key's widget
/// across model updates: an update creates rows only for new keys, deletes
/// only the rows of keys that are gone, and moves the others into the new
/// order. So a row being dragged, or a field being typed in, survives a
/// reload that reorders or changes the list.
///
///   KeyedList layers([](const QString& id) { return new LayerRow(id); },
///                    [&](QWidget* row, const QString& id) { static_cast<LayerRow*>(row)->show(model.layer(id)); });
///   layers.setKeys(model.layerIDs());   // after every change
class KeyedList : public QWidget {
    Q_OBJECT
public:
    using MakeRow = std::function<QWidget*(const QString& key)>;
    using UpdateRow = std::function<void(QWidget* row, const QString& key)>;

    KeyedList(MakeRow makeRow, UpdateRow updateRow, QWidget* parent = nullptr);
    /// The rows placed by `arrangement` (a grid, a flow) in place of a vertical stack.
    KeyedList(MakeRow makeRow, UpdateRow updateRow, QLayout* arrangement, QWidget* parent = nullptr);

    /// Shows one row per key, in this order; every row, old or new, is updated.
    /// Keys are unique; a repeated key keeps its first place.
    void setKeys(const QStringList& keys);
    const QStringList& keys() const { return keys_; }
    /// The row of `key`, or null.
    QWidget* row(const QString& key) const;
    /// Space between rows.
    void setSpacing(int spacing);

private:
    MakeRow makeRow_;
    UpdateRow updateRow_;
    QLayout* layout_;
    QStringList keys_;
    std::map<QString, QWidget*> rows_;
};

} // namespace zoetra
