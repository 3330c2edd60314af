#include "app/views/timeline/LayerStackView.hpp"

#include "app/views/kit/KeyedList.hpp"
#include "app/views/timeline/BeatGridView.hpp"
#include "app/views/timeline/LayerRowPlace.hpp"
#include "app/views/timeline/PlayheadLine.hpp"
#include "app/views/timeline/SectionHeaderView.hpp"

#include <QEvent>
#include <QVBoxLayout>

namespace zoetra {
namespace {

QStringList layerIds(const std::vector<LayerSections::Row>& rows)
{
    QStringList ids;
    for (const LayerSections::Row& row : rows)
        ids << QString::fromStdString(row.layerId);
    return ids;
}

} // namespace

LayerStackView::LayerStackView(const AppModel& model, QWidget* parent)
    : QWidget(parent), sections_(new QWidget(this))
{
    beatGrid_ = new BeatGridView(model, sections_);
    wholeVideoHeader_ = new SectionHeaderView(LayerSections::wholeVideoHeader());
    wholeVideoRows_ = makeRowList(&LayerSections::wholeVideoRows, true);
    thisSceneHeader_ = new SectionHeaderView(LayerSections::thisSceneHeader());
    sceneRows_ = makeRowList(&LayerSections::sceneRows, false);
    emptyStatePlace_ = new QWidget;

    auto* stack = new QVBoxLayout(sections_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (QWidget* part : {static_cast<QWidget*>(wholeVideoHeader_), static_cast<QWidget*>(wholeVideoRows_),
                          static_cast<QWidget*>(thisSceneHeader_), static_cast<QWidget*>(sceneRows_),
                          emptyStatePlace_})
        stack->addWidget(part);
    playheadLine_ = new PlayheadLine(model, sections_);
    playheadLine_->raise();
    sections_->installEventFilter(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(sections_);
    outer->addStretch(1);
    showSections(shown_);
}

KeyedList* LayerStackView::makeRowList(const std::vector<LayerSections::Row> LayerSections::*rows, bool wholeVideo)
{
    return new KeyedList([wholeVideo](const QString& id) { return new LayerRowPlace(LayerRef(id.toStdString(), wholeVideo)); },
                         [this, rows](QWidget* place, const QString& id) {
                             for (const LayerSections::Row& row : shown_.*rows)
                                 if (row.layerId == id.toStdString())
                                     static_cast<LayerRowPlace*>(place)->setStackIndex(row.stackIndex);
                         });
}

void LayerStackView::showSections(const LayerSections& sections)
{
    shown_ = sections;
    wholeVideoHeader_->setVisible(sections.showsSectionHeaders());
    thisSceneHeader_->setVisible(sections.showsSectionHeaders());
    wholeVideoRows_->setKeys(layerIds(sections.wholeVideoRows));
    sceneRows_->setKeys(layerIds(sections.sceneRows));
    emptyStatePlace_->setVisible(sections.showsEmptyState());
    beatGrid_->update();
    playheadLine_->update();
}

std::vector<LayerRowPlace*> LayerStackView::rowPlaces() const
{
    std::vector<LayerRowPlace*> places;
    for (const KeyedList* list : {wholeVideoRows_, sceneRows_})
        for (const QString& id : list->keys())
            places.push_back(static_cast<LayerRowPlace*>(list->row(id)));
    return places;
}

bool LayerStackView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sections_ && event->type() == QEvent::Resize) {
        beatGrid_->setGeometry(sections_->rect());
        playheadLine_->setGeometry(sections_->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zoetra
