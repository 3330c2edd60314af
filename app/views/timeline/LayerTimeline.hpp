#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QScrollBar;

namespace zoetra {

class EditorNavigation;
class LayerStackView;
class Playback;
class ProjectMusic;
class OpenProject;
class RulerView;
class Selection;

/// The selected scene's layers on the shared time axis: the header row (the
/// "Layers" count, the place of the add-layer menu, the ruler), the place of
/// the music lane (while a waveform is loaded), and the scrolling stack of
/// sections. The rows' scroll bar stands in a column of its own beside the
/// rows, which the header leaves empty, so the ruler's track and the rows'
/// track always line up.
class LayerTimeline : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the scene's timeline draws from and acts through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        Playback& playback;
        EditorNavigation& navigation;
        ProjectMusic& music;
    };

    explicit LayerTimeline(const Concerns& concerns, QWidget* parent = nullptr);

    /// Shows the model's selected scene again: count, music lane, sections, ruler.
    void refresh();
    /// Repaints what a playhead move changes: the ruler's head and the playhead line.
    void followPlayhead();

    RulerView& ruler() { return *ruler_; }
    LayerStackView& stack() { return *stack_; }
    QLabel& layerCount() { return *layerCount_; }
    QWidget& addMenuPlace() { return *addMenuPlace_; }
    QWidget& musicLanePlace() { return *musicLanePlace_; }

private:
    QWidget* makeHeaderRow();
    QScrollBar* makeRowsScrollBar();

    Concerns concerns_;
    QLabel* layerCount_;
    QWidget* addMenuPlace_;
    RulerView* ruler_;
    QWidget* topLanes_;
    QWidget* musicLanePlace_;
    QWidget* musicLaneDivider_;
    QScrollArea* scrollArea_;
    LayerStackView* stack_;
};

} // namespace zoetra
