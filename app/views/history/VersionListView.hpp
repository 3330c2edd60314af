#pragma once

#include "app/views/history/VersionListModel.hpp"

#include <QListView>

namespace zoetra {

/// The list of versions in the Versions popover: one drawn row per version.
/// It opens with the keyboard on the first version that can be chosen; Tab,
/// the arrow keys and Page Up and Down move over the versions (past the
/// current one), Return or a click emits `chosen` with the row's checkpoint.
/// Screen readers read each row by its message and date.
class VersionListView : public QListView {
    Q_OBJECT
public:
    /// The list is never taller than this; beyond it, it scrolls.
    static constexpr int maximumHeight = 480;

    explicit VersionListView(QWidget* parent = nullptr);

    void setEntries(std::vector<historyControlsPlan::Entry> entries);
    const VersionListModel& versions() const { return versions_; }
    /// Where the row at `row` lies in the viewport.
    QRect rowRect(int row) const { return visualRect(versions_.index(row)); }

signals:
    void chosen(const Checkpoint& checkpoint);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QModelIndex& index);

    VersionListModel versions_;
};

} // namespace zoetra
