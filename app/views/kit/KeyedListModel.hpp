#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <vector>

namespace zoetra {

/// A list model over rows that each carry a key (`row.key()`, unique in the
/// list, compared with `==`) and compare equal when they show the same. It
/// follows a new list of rows by edits, never by a reset: rows whose keys are
/// gone are removed, rows that moved are moved, new keys are inserted and a
/// row whose value changed reports `dataChanged`. So a view keeps each row's
/// widget, focus and current index while the list around it changes, and a
/// screen reader hears only what changed.
///
///   struct Row { std::string id; std::string name; const std::string& key() const { return id; }
///                friend bool operator==(const Row&, const Row&) = default; };
///   class Scenes : public KeyedListModel<Row> { ... follow(rowsOfTheModel()); ... };
template <typename Row>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    const Row& at(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    const std::vector<Row>& rows() const { return rows_; }
    /// The row with `key`, or -1.
    template <typename Key>
    int find(const Key& key) const
    {
        const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.key() == key; });
        return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
    }

protected:
    /// Brings the rows to `wanted`; a repeated key keeps its first place.
    void follow(std::vector<Row> wanted)
    {
        keepFirstOfEachKey(wanted);
        removeGone(wanted);
        placeInOrder(wanted);
        reportChanged(wanted);
    }

private:
    static bool holds(const std::vector<Row>& rows, const Row& row)
    {
        return std::any_of(rows.begin(), rows.end(), [&](const Row& held) { return held.key() == row.key(); });
    }

    static void keepFirstOfEachKey(std::vector<Row>& wanted)
    {
        std::vector<Row> kept;
        kept.reserve(wanted.size());
        for (Row& row : wanted)
            if (!holds(kept, row))
                kept.push_back(std::move(row));
        wanted = std::move(kept);
    }

    void removeGone(const std::vector<Row>& wanted)
    {
        // From the end, a run of gone rows at a time, so the rows before stay where they are.
        for (int last = rowCount() - 1; last >= 0;) {
            if (holds(wanted, at(last))) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !holds(wanted, at(first - 1)))
                --first;
            beginRemoveRows({}, first, last);
            rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
            endRemoveRows();
            last = first - 1;
        }
    }

    void placeInOrder(const std::vector<Row>& wanted)
    {
        // Every row left is wanted: row `at` takes the wanted row `at`, moved up
        // from further down, or a run of new rows inserted there; a row that
        // alone moved down is moved there at once, not passed by each row.
        const int count = static_cast<int>(wanted.size());
        for (int place = 0; place < count;) {
            const Row& row = wanted[static_cast<std::size_t>(place)];
            if (place < rowCount() && at(place).key() == row.key()) {
                ++place;
                continue;
            }
            if (const int to = movedDownTo(wanted, place); to > place) {
                beginMoveRows({}, place, place, {}, to + 1);
                std::rotate(rows_.begin() + place, rows_.begin() + place + 1, rows_.begin() + to + 1);
                endMoveRows();
                continue;
            }
            if (const int from = find(row.key()); from > place) {
                beginMoveRows({}, from, from, {}, place);
                std::rotate(rows_.begin() + place, rows_.begin() + from, rows_.begin() + from + 1);
                endMoveRows();
                ++place;
                continue;
            }
            int end = place;
            while (end < count && find(wanted[static_cast<std::size_t>(end)].key()) < 0)
                ++end;
            beginInsertRows({}, place, end - 1);
            rows_.insert(rows_.begin() + place, wanted.begin() + place, wanted.begin() + end);
            endInsertRows();
            place = end;
        }
    }

    /// Where the row at `place` is wanted when it alone moved down: the rows
    /// after it, up to that place, are the wanted rows in order. Else `place`.
    int movedDownTo(const std::vector<Row>& wanted, int place) const
    {
        const int count = static_cast<int>(wanted.size());
        int to = place;
        while (to + 1 < rowCount() && to < count && at(to + 1).key() == wanted[static_cast<std::size_t>(to)].key())
            ++to;
        return to > place && to < count && wanted[static_cast<std::size_t>(to)].key() == at(place).key() ? to : place;
    }

    void reportChanged(const std::vector<Row>& wanted)
    {
        for (int row = 0; row < rowCount(); ++row) {
            Row& shown = rows_[static_cast<std::size_t>(row)];
            if (shown == wanted[static_cast<std::size_t>(row)])
                continue;
            shown = wanted[static_cast<std::size_t>(row)];
            emit dataChanged(index(row), index(row));
        }
    }

    std::vector<Row> rows_;
};

} // namespace zoetra
