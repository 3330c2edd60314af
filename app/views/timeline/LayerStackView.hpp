#pragma once

#include "app/views/timeline/LayerSections.hpp"

#include <QWidget>

namespace zoetra {

class AppModel;
class BeatGridView;
class KeyedList;
class LayerRowPlace;
class PlayheadLine;
class SectionHeaderView;

/// The scrolling content of the layer timeline: the "Whole video" section
/// (header, rows, then the "This scene" header), the scene's own rows and the
/// place of the empty state, with the beat grid behind them and the playhead
/// line in front, both exactly as tall as the sections. Rows are kept per
/// layer id, so a row keeps its own state while the list around it changes.
class LayerStackView : public QWidget {
    Q_OBJECT
public:
    explicit LayerStackView(const AppModel& model, QWidget* parent = nullptr);

    void showSections(const LayerSections& sections);

    BeatGridView& beatGrid() { return *beatGrid_; }
    PlayheadLine& playheadLine() { return *playheadLine_; }
    /// The places of the shown rows, top to bottom.
    std::vector<LayerRowPlace*> rowPlaces() const;
    /// Where the empty state goes; shown when the scene has no layers of its own.
    QWidget& emptyStatePlace() { return *emptyStatePlace_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyedList* makeRowList(const std::vector<LayerSections::Row> LayerSections::*rows, bool wholeVideo);

    QWidget* sections_;
    SectionHeaderView* wholeVideoHeader_;
    KeyedList* wholeVideoRows_;
    SectionHeaderView* thisSceneHeader_;
    KeyedList* sceneRows_;
    QWidget* emptyStatePlace_;
    BeatGridView* beatGrid_;
    PlayheadLine* playheadLine_;
    LayerSections shown_;
};

} // namespace zoetra
