#pragma once

#include "app/views/timeline/SnapGuide.hpp"

#include <QWidget>

#include <optional>

class QStackedWidget;

namespace zoetra {

class BeatSnap;
class Builds;
class Conversation;
class EditorNavigation;
class LayerEdits;
class LayerTimeline;
class Playback;
class ProjectMusic;
class OpenProject;
class ResizeHandle;
class Selection;
class SettingsStore;
class TransportBar;
class WindowState;

/// The resizable strip under the preview: the resize handle, the transport
/// bar, and by the model's preview mode either the selected scene's layer
/// timeline or the place of the whole-video timeline. Its height is the
/// user's setting "timeline.height" (236 until first dragged). It owns the
/// snap guide that a dragged layer edge shows on the playhead line.
///
/// The panel only reads the model and calls it: a scrub on the ruler pauses
/// playback and moves the playhead within the scene. A playhead tick repaints
/// only the ruler's head, the playhead line and the time readout.
class TimelinePanel : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the panel and the views in it draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        WindowState& windowState;
        Playback& playback;
        EditorNavigation& navigation;
        LayerEdits& layerEdits;
        ProjectMusic& music;
        BeatSnap& beatSnap;
        const Builds& builds;
        const Conversation& conversation;
    };

    /// Keeps its height in `settings`.
    TimelinePanel(const Concerns& concerns, SettingsStore& settings, QWidget* parent = nullptr);

    double panelHeight() const { return height_; }
    const std::optional<SnapGuide>& snapGuide() const { return snapGuide_; }
    void setSnapGuide(std::optional<SnapGuide> guide);

    ResizeHandle& resizeHandle() { return *handle_; }
    TransportBar& transport() { return *transport_; }
    LayerTimeline& layerTimeline() { return *layerTimeline_; }
    /// Where the whole-video timeline goes in whole-video mode.
    QWidget& videoTimelinePlace() { return *videoTimelinePlace_; }

private:
    void setPanelHeight(double height);
    void scrub(double t);
    void showPreviewMode();
    void followScene();
    void followPlayhead();
    /// Puts `content` into a place the layer timeline keeps for it.
    static void fillPlace(QWidget& place, QWidget* content);
    /// Gives every row place of the layer timeline its row, made once per layer id.
    void fillLayerRows();

    Concerns concerns_;
    SettingsStore& settings_;
    Playback& playback_;
    double height_;
    std::optional<SnapGuide> snapGuide_;
    ResizeHandle* handle_;
    TransportBar* transport_;
    QStackedWidget* body_;
    LayerTimeline* layerTimeline_;
    QWidget* videoTimelinePlace_;
};

} // namespace zoetra
