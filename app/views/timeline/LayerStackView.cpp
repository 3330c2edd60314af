/*
 * Lays out the two sections of layer rows and ties them to the row model, the keyboard and the
 * selection. Model edits lead to placeRows, which hands each section its layer ids in order, and
 * the section lists make or update the row places. A keyboard move goes through selectRow to the
 * navigation, and a change of the selected layer sets the keyboard's current row. The beat grid
 * and the playhead line lie outside the layout and take their size from the event filter.
 */
#include "app/views/timeline/LayerStackView.hpp"

#include "app/model/EditorNavigation.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "app/views/kit/RowKeyboard.hpp"
#include "app/views/timeline/BeatGridView.hpp"
#include "app/views/timeline/LayerRow.hpp"
#include "app/views/timeline/LayerRowPlace.hpp"
#include "app/views/timeline/PlayheadLine.hpp"
#include "app/views/timeline/SectionHeaderView.hpp"

#include <QEvent>
#include <QVBoxLayout>

namespace zoetra {

LayerStackView::LayerStackView(const Concerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), rows_(concerns.openProject, concerns.selection), sections_(new QWidget(this))
{
    accessibleRole::set(*sections_, QAccessible::List);
    sections_->setAccessibleName(QStringLiteral("Layers"));
    // Made as the first child of the sections, so the parts that the layout adopts later stand in
    // front of it.
    beatGrid_ = new BeatGridView(concerns.selection, sections_);
    wholeVideoHeader_ = new SectionHeaderView(LayerSections::wholeVideoHeader());
    wholeVideoRows_ = makeRowList(true);
    thisSceneHeader_ = new SectionHeaderView(LayerSections::thisSceneHeader());
    sceneRows_ = makeRowList(false);
    emptyStatePlace_ = new QWidget;

    auto* stack = new QVBoxLayout(sections_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The order here is the order on screen, and adding the parts to the layout gives them their
    // parent.
    for (QWidget* part : {static_cast<QWidget*>(wholeVideoHeader_), static_cast<QWidget*>(wholeVideoRows_),
                          static_cast<QWidget*>(thisSceneHeader_), static_cast<QWidget*>(sceneRows_),
                          emptyStatePlace_})
        stack->addWidget(part);
    playheadLine_ = new PlayheadLine(concerns.selection, concerns.playback, sections_);
    // Keeps the line above the rows' places, which share its parent.
    playheadLine_->raise();
    sections_->installEventFilter(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(sections_);
    outer->addStretch(1);

    keyboard_ = new RowKeyboard(
        *sections_, rows_, Qt::Vertical, [this](int row) { return static_cast<QWidget*>(rowWidget(row)); },
        [this](QWidget* widget) { return rowOf(widget); });
    connect(keyboard_, &RowKeyboard::moved, this, &LayerStackView::selectRow);
    connect(&concerns_.selection, &Selection::layerChanged, this,
            [this] { keyboard_->setCurrentRow(rows_.selectedRow()); });
    // These two signals have the same signature and can share a loop; the move and data signals
    // differ and are connected one by one.
    for (auto edited : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&rows_, edited, this, &LayerStackView::placeRows);
    connect(&rows_, &QAbstractItemModel::rowsMoved, this, &LayerStackView::placeRows);
    connect(&rows_, &QAbstractItemModel::dataChanged, this, &LayerStackView::placeRows);
    // The model filled itself in its constructor, before these connections were made, so the first
    // placing is done by hand.
    placeRows();
    keyboard_->setCurrentRow(rows_.selectedRow());
    // Default sections hide both headers and show the empty state's place until real ones are
    // passed in.
    showSections({});
}

KeyedList* LayerStackView::makeRowList(bool wholeVideo)
{
    // The key is just the layer's id, so the section's flag is captured to make the full
    // reference; a whole-video layer and a scene layer may share an id.
    return new KeyedList(
        [wholeVideo](const QString& id) { return new LayerRowPlace(LayerRef(id.toStdString(), wholeVideo)); },
        [this](QWidget* place, const QString&) {
            auto* rowPlace = static_cast<LayerRowPlace*>(place);
            // Counts on the model already holding the layer, which is so because placeRows takes
            // its keys from the model's current rows.
            rowPlace->setStackIndex(rows_.at(rows_.find(rowPlace->layer())).stackIndex);
        });
}

void LayerStackView::placeRows()
{
    QStringList wholeVideo;
    QStringList scene;
    for (const LayerRowsEntry& entry : rows_.rows())
        (entry.layer.global ? wholeVideo : scene) << QString::fromStdString(entry.ref.id);
    wholeVideoRows_->setKeys(wholeVideo);
    sceneRows_->setKeys(scene);
}

void LayerStackView::showSections(const LayerSections& sections)
{
    wholeVideoHeader_->setVisible(sections.showsSectionHeaders());
    thisSceneHeader_->setVisible(sections.showsSectionHeaders());
    emptyStatePlace_->setVisible(sections.showsEmptyState());
    beatGrid_->update();
    playheadLine_->update();
}

std::vector<LayerRowPlace*> LayerStackView::rowPlaces() const
{
    std::vector<LayerRowPlace*> places;
    for (int row = 0; row < rows_.rowCount(); ++row)
        places.push_back(place(row));
    return places;
}

LayerRowPlace* LayerStackView::place(int row) const
{
    const LayerRowsEntry& entry = rows_.at(row);
    const KeyedList* list = entry.layer.global ? wholeVideoRows_ : sceneRows_;
    // The cast holds because both lists are built by makeRowList, which makes nothing but
    // LayerRowPlace widgets.
    return static_cast<LayerRowPlace*>(list->row(QString::fromStdString(entry.ref.id)));
}

LayerRow* LayerStackView::rowWidget(int row) const
{
    LayerRowPlace* rowPlace = place(row);
    // A place is made empty, so the result is null until a LayerRow has been put in as its direct
    // child.
    return rowPlace ? rowPlace->findChild<LayerRow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int LayerStackView::rowOf(QWidget* widget) const
{
    // Climbs from the widget, which may lie deep inside a row, to the enclosing place. Reaching
    // the sections or running out of parents means that it belongs to no row.
    for (; widget && widget != sections_; widget = widget->parentWidget())
        if (auto* rowPlace = qobject_cast<LayerRowPlace*>(widget))
            return rows_.find(rowPlace->layer());
    return -1;
}

void LayerStackView::selectRow(int row)
{
    const LayerRowsEntry& entry = rows_.at(row);
    if (!entry.layer.locked)
        concerns_.navigation.select(entry.ref);
}

bool LayerStackView::eventFilter(QObject* watched, QEvent* event)
{
    // No layout manages these two, so without this they would keep their old size when rows come
    // or go. The event is passed on, as the sections still need it.
    if (watched == sections_ && event->type() == QEvent::Resize) {
        beatGrid_->setGeometry(sections_->rect());
        playheadLine_->setGeometry(sections_->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zoetra
