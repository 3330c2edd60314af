#pragma once

#include "app/views/timeline/LayerRowsModel.hpp"
#include "app/views/timeline/LayerSections.hpp"

#include <QWidget>

namespace zoetra {

class BeatGridView;
class EditorNavigation;
class KeyedList;
class LayerRow;
class LayerRowPlace;
class Playback;
class PlayheadLine;
class OpenProject;
class RowKeyboard;
class SectionHeaderView;
class Selection;

/// The scrolling content of the layer timeline: the "Whole video" section
/// (header, rows, then the "This scene" header), the scene's own rows and the
/// place of the empty state, with the beat grid behind them and the playhead
/// line in front, both exactly as tall as the sections.
///
/// The rows follow the layer rows' list model: a place per model row, kept
/// per layer across its edits, so a row keeps its own state while the list
/// around it changes. The rows are one keyboard list: Up and Down (Home, End)
/// move between them across both sections and select the layer (a locked one
/// only takes the keyboard), and the selected layer's row is the current one.
class LayerStackView : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the stack and its rows draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        Playback& playback;
        EditorNavigation& navigation;
    };

    explicit LayerStackView(const Concerns& concerns, QWidget* parent = nullptr);

    void showSections(const LayerSections& sections);

    PlayheadLine& playheadLine() { return *playheadLine_; }
    LayerRowsModel& rows() { return rows_; }
    RowKeyboard& keyboard() { return *keyboard_; }
    /// The places of the shown rows, top to bottom.
    std::vector<LayerRowPlace*> rowPlaces() const;
    /// Where the empty state goes; shown when the scene has no layers of its own.
    QWidget& emptyStatePlace() { return *emptyStatePlace_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyedList* makeRowList(bool wholeVideo);
    /// Gives every model row its place in its section, in the model's order.
    void placeRows();
    LayerRowPlace* place(int row) const;
    LayerRow* rowWidget(int row) const;
    int rowOf(QWidget* widget) const;
    /// Selects the layer of `row` unless it is locked.
    void selectRow(int row);

    Concerns concerns_;
    LayerRowsModel rows_;
    QWidget* sections_;
    SectionHeaderView* wholeVideoHeader_;
    KeyedList* wholeVideoRows_;
    SectionHeaderView* thisSceneHeader_;
    KeyedList* sceneRows_;
    QWidget* emptyStatePlace_;
    BeatGridView* beatGrid_;
    PlayheadLine* playheadLine_;
    RowKeyboard* keyboard_;
};

} // namespace zoetra
