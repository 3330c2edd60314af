#pragma once

#include "app/preview/PreviewState.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/web/WebPage.hpp"
#include "kit/web/player/PreviewEvent.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zoetra {

/// Keeps the player page of the live preview in step with what the session wants
/// shown, and reports what happens in the page.
///
///     auto page = std::make_unique<WebEnginePage>(backdrop);    // any WebPage
///     auto* view = page->view();                          // placed on the stage
///     PreviewCoordinator preview(std::move(page));        // requests the player
///     connect(&preview, &PreviewCoordinator::eventReported, &navigation, &EditorNavigation::handlePreview);
///     preview.update(state);                              // on every change of the model
///
/// Until the page posts "ready" (again after every navigation), updates only
/// record what is wanted; each "ready" makes the page forget what it was shown,
/// so everything is sent again. A scene's module is loaded when the scene or its
/// build changes, timing alone goes through `setTiming`, and a failed build
/// keeps the module on screen. Seeks never pile up: while a load or seek runs in
/// the page, playhead changes are only recorded, and when it ends one seek goes
/// to the latest time. The selection is sent when it changes. The whole video
/// has no timing-only path: any change of it or of a build reloads it.
///
/// A page that ends its renderer (too much memory, or scene code that never
/// returns) or whose renderer crashes shows the scene's runtime error with the
/// reason; the player page is then requested again, but what was on screen is
/// not loaded again until a new build of it (or another scene or video) is
/// wanted, so a scene that takes all memory is not run over and over.
///
/// Page calls still running when the coordinator is destroyed never touch it,
/// and page messages reach it only while it lives. Main thread only.
class PreviewCoordinator : public QObject {
    Q_OBJECT

public:
    /// The prefix of the runtime error of a scene whose module could not be loaded.
    static constexpr std::string_view loadFailed = "Preview failed to load: ";
    /// The runtime error of a scene whose page's renderer crashed.
    static constexpr std::string_view pageCrashed = "The preview stopped unexpectedly while it showed the scene";

    /// Takes the page and requests the player page in it.
    explicit PreviewCoordinator(std::unique_ptr<WebPage> page, QObject* parent = nullptr);
    ~PreviewCoordinator() override;

    /// Brings the page towards `state`.
    void update(const PreviewState& state);

    WebPage& page() { return *page_; }

    /// "<scene id>@<build version>".
    static std::string sceneKey(const std::string& sceneId, int version);
    /// "<id>=<version>" for each scene in order, -1 for a scene never built, joined with ",".
    static std::string videoKey(const ResolvedVideo& video, const std::map<std::string, int>& versions);

signals:
    void eventReported(const PreviewEvent& event);

private:
    /// What scene mode should show; no version while the scene's last build failed.
    struct DesiredScene {
        std::optional<ResolvedScene> scene;
        std::optional<int> version;
        double playhead = 0;
    };

    void sync();
    void syncVideo();
    void leaveVideo();
    void load(const ResolvedScene& scene, int version);
    void seekIfNeeded();
    void seekVideoIfNeeded();
    void playerReady();
    void select(const std::optional<LayerRef>& layer);
    /// Runs a script in a ready page without waiting for it; its outcome is ignored.
    void call(const QString& script, WebPage::Arguments arguments = {});
    void pageMessage(const QJsonValue& body);
    /// The page's renderer ended with `message`: it is reported, and the player requested again.
    void pageEnded(const std::string& message);

    QCoro::Task<void> runLoad(std::string sceneId, WebPage::Arguments arguments, double t, TaskGuard guard);
    QCoro::Task<void> runSeek(QString script, WebPage::Arguments arguments, double t, TaskGuard guard);
    /// The end of a load or seek that showed time `t`: seeks on when the wanted time moved meanwhile.
    void callEnded(double t);

    std::unique_ptr<WebPage> page_;
    /// The selection last sent; none until one is sent after "ready".
    std::optional<std::optional<LayerRef>> pushedSelection_;
    bool pageReady_ = false;
    std::optional<std::string> loadedKey_;
    std::optional<ResolvedScene> loadedTiming_;
    DesiredScene desired_;
    /// Loads and seeks running in the page; a seek starts only when there is none.
    int callsInFlight_ = 0;
    std::optional<double> renderedTime_;
    bool videoMode_ = false;
    std::optional<PreviewState::Video> desiredVideo_;
    std::optional<std::string> loadedVideoKey_;
    std::optional<ResolvedVideo> loadedVideo_;
    /// The scene or video key of what was on screen when the renderer ended; it is not loaded again.
    std::optional<std::string> endedKey_;

    /// Page calls overlap, so they share one guard that only the coordinator's end cancels.
    TaskSlot pageCalls_;
    TaskGuard alive_ = pageCalls_.start();
};

} // namespace zoetra
