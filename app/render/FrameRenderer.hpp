#pragma once

#include "kit/core/project/Project.hpp"
#include "kit/core/io/FileStamp.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/Completion.hpp"
#include "kit/web/ImageRecycler.hpp"
#include "kit/web/WebPage.hpp"

#include <QImage>
#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// Renders exact frames of one scene, or of the whole video, off screen: a
/// player page in headless Chromium, laid out at the video size in CSS pixels
/// and captured at `scale`. Create once per video size; then any number of
/// loads, each followed by any number of captures, one operation at a time.
///
/// A capture whose page says that nothing it shows can differ from the
/// renderer's last capture (same format and size, same load) is that capture
/// again, without a screenshot, unless `repeatStillFrames` is off.
///
/// The page is requested on the first `prepare` and kept for the renderer's
/// life. A `load` of the scene the page already shows, with the same timing
/// and the same module file (after its build, when asked for), keeps the page
/// as it is, unless the scene reported an error since it was loaded. Waiting for the page's "ready" is limited to `readyTimeout`; a page that
/// cannot be opened or whose browser stops fails every waiter at once, and the
/// next operation starts a fresh page; so does a page that went over its
/// memory limit, whose operations fail with `RenderError::stopped`.
/// Operations still running when the
/// renderer is destroyed end with an error and touch nothing of it.
class FrameRenderer : public QObject {
    Q_OBJECT

public:
    /// Makes the page (a headless Chromium page by default).
    using PageFactory = std::function<std::unique_ptr<WebPage>(QSize viewport, double scale)>;
    /// Builds a scene's module; returns the bundler's error lines (none on
    /// success) and throws when the build cannot run.
    using SceneBuild = std::function<QCoro::Task<std::vector<std::string>>(Project, std::string sceneId)>;

    /// Without a page factory or build function, headless Chromium and `buildScene` are used.
    FrameRenderer(int width, int height, double scale, PageFactory pages = {}, SceneBuild build = {});
    /// Headless Chromium pages whose frames are decoded into images from
    /// `recycler`; with `jpegPlanes`, JPEG snaps come as the files' samples
    /// where they allow (`ChromiumPage::Options::jpegPlanes`).
    static PageFactory chromiumPages(std::shared_ptr<ImageRecycler> recycler, bool jpegPlanes = false);
    ~FrameRenderer() override;

    QCoro::Task<void> prepare(Project project);
    QCoro::Task<void> load(Project project, std::string sceneId, bool build);
    QCoro::Task<void> loadVideo(Project project, ResolvedVideo video);
    /// The frame at `t` seconds (scene time after `load`, video time after
    /// `loadVideo`; not finite counts as 0), exactly scale × the scene's size,
    /// taken from the browser in `format` (only PNG keeps alpha).
    QCoro::Task<QImage> capture(double t, WebPage::ImageFormat format = WebPage::ImageFormat::png);
    /// Like `capture`, but finishes once the browser has handed the frame over,
    /// so that the next frame can start while this one is decoded. The frame
    /// follows through the completion, which fails with the error `capture`
    /// would throw when the browser gave no image.
    QCoro::Task<Completion<CapturedFrame>> snap(double t, WebPage::ImageFormat format = WebPage::ImageFormat::png);
    /// The frame at `t` as a PNG file, as the browser encoded it (see
    /// `capture`); fails like `capture`.
    QCoro::Task<QByteArray> capturePNG(double t);

    QSize size() const { return size_; }
    double scale() const { return scale_; }

    /// The pixel size of a captured frame: scale × size, halves away from zero.
    static QSize pixelSize(long long width, long long height, double scale);

    /// Builds a scene with the application's esbuild (the default `SceneBuild`).
    static QCoro::Task<std::vector<std::string>> buildScene(Project project, std::string sceneId);

    std::chrono::milliseconds readyTimeout = std::chrono::seconds(60);
    /// Whether captures of frames the page calls unchanged repeat the last capture.
    bool repeatStillFrames = true;

private:
    enum class PlayerState { idle, loading, ready };
    /// What a scene load put into the page.
    struct LoadedScene {
        std::filesystem::path root;
        std::string timing;
        FileStamp module;
        bool operator==(const LoadedScene&) const = default;
    };

    /// A capture that a later one may repeat, unless the browser gave no image.
    struct Capture {
        QSize pixels;
        WebPage::ImageFormat format;
        Completion<CapturedFrame> frame;
        std::shared_ptr<bool> failed;
    };

    /// Seeks to `t` and waits for the page's holds; tells whether the frame
    /// may differ from the last capture (always, without repeats).
    QCoro::Task<bool> seekForCapture(double t);

    QCoro::Task<void> openPlayer();
    /// Runs a script in the page; a page that ended its renderer fails it
    /// with `RenderError::stopped`.
    QCoro::Task<QJsonValue> runInPage(QString script, WebPage::Arguments arguments = {});
    void pageMessage(const QJsonValue& body);
    void pageFailed(std::exception_ptr error);
    void throwIfRuntimeError() const;

    PageFactory pages_;
    SceneBuild build_;
    std::unique_ptr<WebPage> page_;
    std::vector<Completion<Done>> readyWaiters_;
    PlayerState playerState_ = PlayerState::idle;
    std::vector<std::string> runtimeErrors_;
    QSize size_;
    double scale_;
    std::optional<ResolvedScene> scene_;
    /// The last capture since the last load, while the page has shown its frame since.
    std::optional<Capture> lastCapture_;
    /// The scene load the page shows now; none after a video load, an error
    /// from the page or a page that went.
    std::optional<LoadedScene> loaded_;
    /// The page's navigation to the player; cancelled when the page is dropped.
    TaskSlot opening_;
    /// Started once: its guard, copied into every operation, tells whether the
    /// renderer still lives when the operation resumes (an export drops its
    /// renderers while they start when a scene fails to build).
    TaskSlot lifetime_;
    const TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
