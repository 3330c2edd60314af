#include "app/export/VideoExporter.hpp"

#include "app/export/ExportError.hpp"
#include "app/export/FrameEncoder.hpp"
#include "app/export/FramePipeline.hpp"
#include "app/notify/Notifier.hpp"
#include "app/render/RenderError.hpp"
#include "kit/core/documents/MusicDocuments.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/RegularFile.hpp"
#include "kit/core/io/TemporaryName.hpp"
#include "kit/core/text/TextJoining.hpp"
#include "kit/media/AacConverter.hpp"
#include "kit/media/AvailableCores.hpp"
#include "kit/media/MovieWriter.hpp"
#include "kit/media/RunOnWorker.hpp"
#include "kit/support/LeftoverSweep.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cmath>
#include <optional>

namespace zoetra {

/// One export: what to render, where to, and with what.
struct ExportRun {
    Project project;
    ResolvedVideo video;
    ExportSettings settings;
    std::filesystem::path destination;
    FrameRenderer::PageFactory pages;
    FrameRenderer::SceneBuild build;
    int pageCount = 0;
    bool repeatStillFrames = true;
};

namespace {

constexpr std::size_t encoderQueue = 8;
/// Written frames kept for the next decodes: between a frame's writing and
/// the next decode's start there are only a few.
constexpr std::size_t recycledFrames = 8;

/// The movie's picture: pixel size, frame count and rate.
struct MoviePlan {
    double scale = 1;
    int width = 0;
    int height = 0;
    FrameSchedule frames;
};

/// Where the movie is written on its way to the destination, and the music laid under it.
struct MoviePaths {
    std::filesystem::path partial; ///< beside the destination, renamed over it at the end
    std::filesystem::path silent;  ///< the picture alone: `partial` itself without music
    std::optional<std::filesystem::path> music;
    double musicOffset = 0;
    /// Where the music goes converted to AAC, when the movie cannot hold it as it is.
    std::optional<std::filesystem::path> convertedMusic;
};

MoviePaths moviePaths(const ExportRun& run)
{
    MoviePaths paths;
    paths.partial = run.destination.parent_path() / temporaryName::make();
    paths.silent = paths.partial;
    if (run.project.music && run.project.music->file) {
        paths.music = MusicDocuments::musicFile(run.project.root, *run.project.music->file);
        // Opened once now, so that music that cannot be read (a pipe in its
        // place, say) fails the export before any work rather than after it.
        const RegularFile readable(*paths.music);
        paths.musicOffset = run.project.music->offset.value_or(0);
        paths.silent = std::filesystem::temp_directory_path() /
                       temporaryName::make(std::string(".") + fileExtension(run.settings.format));
        paths.convertedMusic = std::filesystem::temp_directory_path() / temporaryName::make(".m4a");
    }
    return paths;
}

/// Removes the files written on the way when it goes out of scope.
struct TemporaryFiles {
    MoviePaths paths;
    ~TemporaryFiles()
    {
        std::error_code ignored;
        std::filesystem::remove(paths.partial, ignored);
        std::filesystem::remove(paths.silent, ignored);
        if (paths.convertedMusic)
            std::filesystem::remove(*paths.convertedMusic, ignored);
    }
};

/// Music the movie's container cannot hold as it is (a WAV placed in the
/// project by hand, for one) is converted to AAC before any frame is rendered,
/// so that neither the conversion nor its failure comes after the work.
/// Whether it was converted (to `paths.convertedMusic`).
QCoro::Task<bool> fitMusic(std::shared_ptr<const ExportRun> run, MoviePaths paths, TaskGuard guard)
{
    if (!paths.music)
        co_return false;
    const std::string extension = fileExtension(run->settings.format);
    auto fits = [music = *paths.music, extension] { return MovieWriter::musicFits(music, extension.c_str()); };
    const bool fitting = co_await runOnWorker(std::move(fits));
    guard.check();
    if (fitting)
        co_return false;
    auto convert = [music = *paths.music, converted = *paths.convertedMusic] {
        writeFileAtomically(converted, AacConverter::toM4a(music));
        return true;
    };
    co_await runOnWorker(std::move(convert));
    guard.check();
    co_return true;
}

double usableScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

/// Builds every scene, in order; throws the first scene's build errors.
QCoro::Task<void> buildScenes(std::shared_ptr<const ExportRun> run, TaskGuard guard)
{
    const FrameRenderer::SceneBuild build = run->build ? run->build : FrameRenderer::SceneBuild(FrameRenderer::buildScene);
    for (const ResolvedScene& scene : run->video.scenes) {
        const std::vector<std::string> errors = co_await build(run->project, scene.sceneId);
        guard.check();
        if (!errors.empty())
            throw RenderError::buildFailed(joined(errors, "\n"));
    }
}

/// The movie's size, frame count and timing; throws when no movie can hold them.
MoviePlan planMovie(const ExportRun& run)
{
    const Timeline& timeline = run.project.timeline;
    const double fps = timeline.fps;
    const double scale = usableScale(run.settings.scale);
    const double width = std::round(scale * static_cast<double>(timeline.width));
    const double height = std::round(scale * static_cast<double>(timeline.height));
    const double frameTotal = std::max(1.0, std::round(fps * run.video.duration));
    if (!(std::isfinite(fps) && fps > 0 && std::round(fps * 1000) <= INT_MAX) || !(width >= 1 && width <= 16384) ||
        !(height >= 1 && height <= 16384) || !(frameTotal <= 10'000'000))
        throw ExportError::unexportable();
    return {scale, static_cast<int>(width), static_cast<int>(height),
            {static_cast<long long>(frameTotal), fps, captureFormat(run.settings.format)}};
}

/// Waits for every task; rethrows the first failure once all have ended.
QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> tasks)
{
    std::exception_ptr failure;
    for (auto& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

/// The pages in parallel, as many as the options ask for (by the number of
/// cores otherwise), never more than frames; none has started its browser yet.
/// Headless Chromium pages decode their frames into images from `recycler`,
/// JPEG frames into their samples where the movie is made from those.
std::shared_ptr<FrameRenderers> makeRenderers(const ExportRun& run, const MoviePlan& plan,
                                              std::shared_ptr<ImageRecycler> recycler)
{
    const bool jpegSamples = MovieWriter::takesJpegSamples(movieCodec(run.settings.format));
    const FrameRenderer::PageFactory pages =
        run.pages ? run.pages : FrameRenderer::chromiumPages(std::move(recycler), jpegSamples);
    const int pageCount = run.pageCount > 0 ? run.pageCount : VideoExporter::defaultPageCount(availableCores());
    const Timeline& timeline = run.project.timeline;
    auto renderers = std::make_shared<FrameRenderers>();
    for (int i = 0; i < std::min<long long>(pageCount, plan.frames.count); ++i) {
        renderers->push_back(std::make_unique<FrameRenderer>(static_cast<int>(timeline.width),
                                                             static_cast<int>(timeline.height), plan.scale, pages,
                                                             run.build));
        renderers->back()->repeatStillFrames = run.repeatStillFrames;
    }
    return renderers;
}

/// Starts every renderer's browser at once and opens the player in each.
QCoro::Task<void> preparePages(const FrameRenderers& renderers, const Project& project)
{
    std::vector<QCoro::Task<void>> preparing;
    for (const auto& renderer : renderers)
        preparing.push_back(renderer->prepare(project));
    return awaitAll(std::move(preparing));
}

/// Builds the scenes while the pages start (the browsers take seconds to come
/// up), then loads the video into every page. A failed build drops the pages
/// at once, without waiting for their browsers.
QCoro::Task<void> openPages(std::shared_ptr<FrameRenderers> renderers, std::shared_ptr<const ExportRun> run, TaskGuard guard)
{
    QCoro::Task<void> starting = preparePages(*renderers, run->project);
    std::exception_ptr failure;
    try {
        co_await buildScenes(run, guard);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        renderers->clear();
        try {
            co_await std::move(starting);
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
    co_await std::move(starting);
    guard.check();
    std::vector<QCoro::Task<void>> loads;
    for (const auto& renderer : *renderers)
        loads.push_back(renderer->loadVideo(run->project, run->video));
    co_await awaitAll(std::move(loads));
    guard.check();
}

/// Writes the picture to `file`; on failure the encoder is stopped before the failure goes on.
QCoro::Task<void> encodeMovie(std::shared_ptr<FrameRenderers> renderers, MoviePlan plan, ExportFormat format,
                              std::filesystem::path file, std::shared_ptr<ImageRecycler> recycler, TaskGuard guard,
                              std::function<void(double)> progress)
{
    MovieWriter::Settings writing;
    writing.codec = movieCodec(format);
    writing.width = plan.width;
    writing.height = plan.height;
    writing.fps = plan.frames.fps;
    writing.bitRate = averageBitRate(format, plan.frames.fps, plan.width, plan.height);
    writing.threads = VideoExporter::encoderThreads(availableCores(), static_cast<int>(renderers->size()));
    auto encoder = std::make_shared<FrameEncoder>(file, writing, encoderQueue, std::move(recycler));
    std::exception_ptr failure;
    try {
        co_await captureAndEncode(std::move(renderers), encoder, plan.frames, guard, std::move(progress));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await encoder->abandon();
        std::rethrow_exception(failure);
    }
    co_await encoder->finish();
}

/// Lays the music under the picture (on a worker) and puts the movie in place.
QCoro::Task<void> finishMovie(std::shared_ptr<const ExportRun> run, MoviePaths paths, TaskGuard guard)
{
    if (paths.music) {
        const std::string extension = fileExtension(run->settings.format);
        // Named, not a temporary inside the co_await: GCC 12 mishandles those.
        auto remux = [paths, duration = run->video.duration, extension] {
            MovieWriter::addMusic(paths.silent, *paths.music, paths.musicOffset, duration, paths.partial,
                                  extension.c_str());
            return true;
        };
        co_await runOnWorker(std::move(remux));
    }
    guard.check();
    if (::rename(paths.partial.c_str(), run->destination.c_str()) != 0)
        throw writeError(run->destination, errno);
}

/// The whole export, step by step.
QCoro::Task<void> exportMovie(std::shared_ptr<const ExportRun> run, TaskGuard guard, std::function<void(double)> progress)
{
    // What an earlier run that was killed left beside the destination goes; a
    // destination that cannot be written, or music from outside the project,
    // fails before any work.
    sweepLeftovers(run->destination.parent_path());
    checkFileWritable(run->destination);
    TemporaryFiles written{moviePaths(*run)};
    if (co_await fitMusic(run, written.paths, guard))
        written.paths.music = written.paths.convertedMusic;
    const MoviePlan plan = planMovie(*run);
    // Written frames go back to be decoded into again.
    auto recycler = std::make_shared<ImageRecycler>(recycledFrames);
    std::shared_ptr<FrameRenderers> renderers = makeRenderers(*run, plan, recycler);
    co_await openPages(renderers, run, guard);
    co_await encodeMovie(std::move(renderers), plan, run->settings.format, written.paths.silent, std::move(recycler),
                         guard, std::move(progress));
    co_await finishMovie(run, written.paths, guard);
}

} // namespace

VideoExporter::VideoExporter(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

int VideoExporter::defaultPageCount(int cores)
{
    return std::clamp(cores / 2, 1, 4);
}

int VideoExporter::encoderThreads(int cores, int pages)
{
    return std::clamp(cores - pages, 2, 8);
}

void VideoExporter::setState(State state)
{
    if (state == state_)
        return;
    state_ = std::move(state);
    emit stateChanged(state_);
}

void VideoExporter::start(const Project& project, const ResolvedVideo& video, const ExportSettings& settings,
                          const std::filesystem::path& destination)
{
    const TaskGuard guard = slot_.start();
    setState(State::rendering(0));
    runExport(std::make_shared<const ExportRun>(
                  ExportRun{project, video, settings, destination, options_.pages, options_.build, options_.pageCount,
                            options_.repeatStillFrames}),
              guard);
}

void VideoExporter::cancel()
{
    slot_.cancel();
}

QCoro::Task<void> VideoExporter::runExport(std::shared_ptr<const ExportRun> run, TaskGuard guard)
{
    const auto progress = [this, guard](double share) {
        if (!guard.cancelled())
            setState(State::rendering(share));
    };
    State ending;
    try {
        co_await exportMovie(run, guard, progress);
        ending = State{State::Kind::finished, 1, run->destination, {}};
    } catch (const TaskCancelled&) {
    } catch (const std::exception& error) {
        ending = State{State::Kind::failed, 0, {}, error.what()};
    }
    // A run that a newer one replaced leaves everything to that one, and a run
    // whose exporter is gone touches nothing, not even a member call. A
    // cancelled run ends idle however it stopped (a browser that died with the
    // same interruption, say); only a run nobody cancelled reports how it ended.
    if (!guard.isLatest())
        co_return;
    endRun(guard.cancelled() ? State{} : std::move(ending), run->destination);
}

void VideoExporter::endRun(State ending, const std::filesystem::path& destination)
{
    setState(ending);
    if (ending.kind == State::Kind::finished && options_.notifier)
        options_.notifier->notify(ExportError::finishedNotice, destination.filename().string());
}

} // namespace zoetra
