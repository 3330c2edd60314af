#pragma once

#include "app/preview/PreviewState.hpp"

#include <QObject>

#include <memory>
#include <optional>

namespace zoetra {

class Builds;
class EditorNavigation;
class Playback;
class PreviewCoordinator;
class OpenProject;
class Selection;
class WebPage;
class WindowState;

/// The open project's live preview. The window lends it the page that runs
/// the player (the stage places the page's view); from then on it owns the
/// page's `PreviewCoordinator`, brings it to what the session shows (the
/// selected scene at the playhead, or the whole video at the video time, with
/// the builds and the selected layer) on every change of those, and hands
/// what happens in the page to the navigation:
///
///     session.preview().show(std::move(page));   // the stage places the page's view
///     …                                          // the page follows the session
///     session.preview().close();                 // the page goes, with its view
///
/// Leaving the project closes it, so nothing of a left project stays in a page.
/// Main thread only.
class ProjectPreview : public QObject {
    Q_OBJECT

public:
    /// What the preview reads, and where the page's events go.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        const Builds& builds;
        const Playback& playback;
        const WindowState& windowState;
        EditorNavigation& navigation;
    };

    explicit ProjectPreview(Concerns concerns, QObject* parent = nullptr);
    ~ProjectPreview() override;

    /// Takes `page` (instead of a page shown before) and brings it to the session at once.
    void show(std::unique_ptr<WebPage> page);
    /// Drops the page; nothing is shown until the next `show`.
    void close();
    /// The coordinator of the page shown; null while there is none.
    PreviewCoordinator* coordinator() const { return coordinator_.get(); }

    /// What the page shows: the selected scene (its build succeeded only when
    /// it has a version and no build error; version 0 before its first build),
    /// the playhead, the project folder, the selected layer, and in "Whole
    /// video" mode the whole video with every build version and the video
    /// time. None while no scene is selected.
    std::optional<PreviewState> state() const;

private:
    void connectConcerns();
    /// Brings the page to `state()`; a page stays as it is while no scene is selected.
    void push();

    Concerns concerns_;
    std::unique_ptr<PreviewCoordinator> coordinator_;
};

} // namespace zoetra
