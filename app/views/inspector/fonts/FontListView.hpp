#pragma once

#include "app/views/inspector/fonts/FontLibrary.hpp"
#include "app/views/inspector/fonts/FontPickerList.hpp"

#include <QHash>
#include <QWidget>

#include <vector>

namespace zoetra {

/// The font picker's list: section headers and one row per font, each name
/// drawn in its own face, with a check mark on the current value. Rows are
/// only laid out as numbers; a row's face is looked up the first time the
/// row is painted, so a list of hundreds of families opens at once.
/// Put it in a scroll area; a click on a row emits `chosen` with its value.
class FontListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 26;
    static constexpr int rowHeight = 27;

    FontListView(FontLibrary& library, QWidget* parent = nullptr);

    void setItems(std::vector<fontPickerList::Item> items, FontLibrary::Root root);
    const std::vector<fontPickerList::Item>& items() const { return items_; }
    /// Where the item at `index` lies in the view.
    QRect itemRect(std::size_t index) const;
    /// How many rows have had their face looked up.
    int facesLookedUp() const { return int(faces_.size()); }

    QSize sizeHint() const override;

signals:
    void chosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QFont& rowFont(const FontEntry& entry);
    std::optional<std::size_t> itemAt(int y) const;

    FontLibrary& library_;
    FontLibrary::Root root_;
    std::vector<fontPickerList::Item> items_;
    std::vector<int> tops_; ///< each item's top, and the list's height last
    QHash<QString, QFont> faces_; ///< row fonts by value, looked up as rows are painted
};

} // namespace zoetra
