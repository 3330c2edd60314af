#pragma once

#include "app/export/ExportFormat.hpp"
#include "app/notify/Notifier.hpp"
#include "app/render/FrameRenderer.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>

#include <filesystem>
#include <memory>
#include <string>

namespace zoetra {

struct ExportRun;

/// How a `VideoExporter` renders.
struct VideoExportOptions {
    /// Makes each renderer's page (headless Chromium pages by default).
    FrameRenderer::PageFactory pages;
    /// Builds a scene's module; returns the bundler's error lines.
    FrameRenderer::SceneBuild build;
    /// Pages rendering in parallel; 0 chooses from the number of cores.
    int pageCount = 0;
    /// Whether a frame that a page shows unchanged since its last capture is
    /// that capture again instead of a new screenshot (`FrameRenderer`).
    bool repeatStillFrames = true;
    /// Posts the "Export finished" notice; none without it.
    std::shared_ptr<const Notifier> notifier;
};

/// Turns a project's whole video into one movie file: builds every scene while
/// the off-screen player pages start (their browsers take seconds to come up),
/// renders the frames on those pages in parallel while one encoder thread writes
/// them in order, and lays the music under the picture. Opaque formats take
/// JPEG captures from the browser, ProRes 4444 PNG ones (alpha).
///
/// The movie is written to a temporary file beside the destination and renamed
/// over it only when the export has finished: a failed or cancelled export leaves
/// whatever stood at the destination untouched and no temporary file behind.
/// A finished export posts the "Export finished" notice with the movie's file
/// name. Starting a new export cancels the running one; a superseded run never changes
/// the state or the files of the run that replaced it. A cancelled run ends
/// idle, however it stopped. Destroying the exporter cancels its run, which then
/// cleans up without touching the exporter.
///
/// Nothing waits on the main thread: each step of a run is woken by the event
/// it waits for, and closing the encoder and laying the music run on workers.
class VideoExporter : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Kind { rendering, finished, failed, idle };
        Kind kind = Kind::idle;
        double progress = 0;                ///< rendering: the share of frames written
        std::filesystem::path location;     ///< finished: the movie
        std::string message;                ///< failed: the text for the user

        static State rendering(double progress) { return {Kind::rendering, progress, {}, {}}; }
        friend bool operator==(const State&, const State&) = default;
    };

    using Options = VideoExportOptions;

    explicit VideoExporter(Options options, QObject* parent = nullptr);

    /// The pages an export renders on when the options leave it open: half the
    /// cores (a capturing browser keeps more than one core busy), at most 4.
    static int defaultPageCount(int cores);
    /// The encoder's threads beside `pages` capturing pages: the cores the
    /// pages leave, at least 2 (so that the encoder keeps up with them), at
    /// most 8. More threads than cores only take CPU time from the browsers.
    static int encoderThreads(int cores, int pages);

    const State& state() const { return state_; }
    /// Sets the state (the export sheet's "Done" sets idle); equal values notify nobody.
    void setState(State state);

    void start(const Project& project, const ResolvedVideo& video, const ExportSettings& settings,
               const std::filesystem::path& destination);
    void cancel();

signals:
    void stateChanged(const zoetra::VideoExporter::State& state);

private:
    QCoro::Task<void> runExport(std::shared_ptr<const ExportRun> run, TaskGuard guard);
    /// Sets the state a run ended with and posts the notice of a finished one.
    void endRun(State ending, const std::filesystem::path& destination);

    Options options_;
    State state_;
    /// The running export; a run may outlive the exporter by a few steps.
    TaskSlot slot_;
};

} // namespace zoetra
