#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace zoetra {
class AgentAvailability;
class AgentTurns;
class Builds;
class Conversation;
class EditorNavigation;
class Generation;
class InlineTextEditor;
class LayerEdits;
class OpenProject;
class PreviewArea;
class PreviewFrame;
class ProjectPreview;
class SegmentedControl;
class Selection;
class SelectionOverlay;
class StatusCapsule;
class SymbolLabel;
class WebPage;
class WindowState;
class WorkingShimmer;
struct ResolvedScene;

/// The edit workspace's stage, top to bottom: a header with the preview-mode
/// picker and the selected scene's place ("Scene 2 of 3 · Intro"); the live
/// preview of the selected scene (or of the whole video) with the selection
/// box, the inline text editor, the working shimmer and status of a running
/// agent, and the error card of a scene that does not render, or in its
/// place the load error, a spinner or the empty state; the timing issues in
/// orange; and the place of the timeline panel. It keeps no state of its own:
/// it shows the model and acts only through it. What the page shows is the
/// session's: the stage lends the page to the session's preview and places
/// the page's view.
///
///   auto page = std::make_unique<WebEnginePage>(semantic::stageBackground());
///   QWidget* view = page->view();
///   auto* stage = new PreviewStage(concerns, session.preview(), std::move(page), view);
///   stage->timelineSlot()->layout()->addWidget(timelinePanel);
class PreviewStage : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the stage and the views in it draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        WindowState& windowState;
        EditorNavigation& navigation;
        LayerEdits& layerEdits;
        const Builds& builds;
        const Conversation& conversation;
        const Generation& generation;
        const AgentAvailability& agentAvailability;
        /// Whether the agent works on a scene, and the repair of a failing one.
        AgentTurns& turns;
    };

    /// `page` runs the player and goes to `preview`, the session's; `pageView`
    /// is the widget that shows it (the page's own view, or any widget for a
    /// page without one). The stage places the view; a view the page owns is
    /// deleted with the page, which the stage has the preview close before its
    /// own widgets go.
    PreviewStage(const Concerns& concerns, ProjectPreview& preview, std::unique_ptr<WebPage> page,
                 QWidget* pageView, QWidget* parent = nullptr);
    ~PreviewStage() override;

    /// The empty place at the bottom where the timeline panel goes.
    QWidget* timelineSlot() const { return timelineSlot_; }

    PreviewArea* area() const { return area_; }
    PreviewFrame* frame() const { return frame_; }
    SelectionOverlay* selectionOverlay() const { return overlay_; }
    /// The open inline text editor; null while no text is edited.
    InlineTextEditor* textEditor() const { return editor_; }
    WorkingShimmer* shimmer() const { return shimmer_; }
    StatusCapsule* statusCapsule() const { return status_; }

private:
    QWidget* makeHeader();
    void connectControls();
    void connectOverlay();
    void connectModel();
    void refresh();
    void showScene(const ResolvedScene& scene);
    void showOverlay(bool sceneMode);
    void showTextEditor();
    void clearSelection();
    void openTextEditing();

    Concerns concerns_;
    /// The session's preview, which shows the page; it may go first, with its session.
    QPointer<ProjectPreview> preview_;
    SegmentedControl* picker_;
    QLabel* position_;
    QLabel* name_;
    PreviewFrame* frame_;
    PreviewArea* area_;
    SelectionOverlay* overlay_;
    InlineTextEditor* editor_ = nullptr;
    WorkingShimmer* shimmer_;
    StatusCapsule* status_;
    SymbolLabel* issues_;
    QWidget* timelineSlot_;
};

} // namespace zoetra
