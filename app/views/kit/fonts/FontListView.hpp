#pragma once

#include "app/views/kit/fonts/FontListModel.hpp"

#include <QListView>

namespace zoetra {

/// The font picker's list: section headers and one row per font, each name
/// drawn in its own face, with a check mark on the current value. Only the
/// rows in view are painted, and a row's face is looked up the first time it
/// is. The arrow keys move between the rows (over the headers), Return or a
/// click emits `chosen` with the row's value; screen readers read each row
/// by its font's name.
class FontListView : public QListView {
    Q_OBJECT
public:
    static constexpr int headerHeight = 26;
    static constexpr int rowHeight = 27;

    explicit FontListView(FontLibrary& library, QWidget* parent = nullptr);

    void setItems(std::vector<fontPickerList::Item> items, FontLibrary::Root root);
    const std::vector<fontPickerList::Item>& items() const { return fonts_.items(); }
    FontListModel& fonts() { return fonts_; }
    /// Where the item at `index` lies in the viewport.
    QRect itemRect(std::size_t index) const;
    /// How many rows have had their face looked up.
    int facesLookedUp() const { return fonts_.facesLookedUp(); }
    /// Puts the keyboard on the first font row.
    void focusFirstRow();

signals:
    void chosen(const QString& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QModelIndex& index);

    FontListModel fonts_;
};

} // namespace zoetra
