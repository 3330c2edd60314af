#include "app/export/VideoExporter.hpp"

#include "app/export/FrameEncoder.hpp"
#include "app/notify/Notifier.hpp"
#include "app/render/RenderError.hpp"
#include "kit/core/text/Uuid.hpp"

#include <QThread>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace zoetra {

namespace {

using namespace std::chrono_literals;

/// Ends a cancelled run; never shown to the user.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

constexpr std::size_t encoderQueue = 8;

/// Removes the files it holds when it goes out of scope.
struct TemporaryFiles {
    std::vector<std::filesystem::path> files;
    ~TemporaryFiles()
    {
        for (const auto& file : files) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
};

double usableScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

/// Frames captured ahead of the encoder, shared by the capturing pages.
struct CaptureState {
    std::map<long long, QImage> ready;
    long long next = 0; ///< the frame the encoder takes next
    int running = 0;
    bool stop = false;
    std::exception_ptr failure;
};

/// Loads the video into every renderer at once (their browsers start side by
/// side) and waits for all of them; rethrows the first failure.
QCoro::Task<void> loadEverywhere(const std::vector<std::unique_ptr<FrameRenderer>>& renderers, const Project& project,
                                 const ResolvedVideo& video)
{
    std::vector<QCoro::Task<void>> loads;
    for (const auto& renderer : renderers)
        loads.push_back(renderer->loadVideo(project, video));
    std::exception_ptr failure;
    for (auto& load : loads) {
        try {
            co_await std::move(load);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

/// One page's share of the frames: first, first + step, ... below count, never
/// more than `ahead` frames in front of the encoder.
QCoro::Task<void> captureEvery(std::shared_ptr<CaptureState> state, const bool* cancelled, FrameRenderer* renderer,
                               long long first, long long step, long long count, long long ahead, double fps)
{
    ++state->running;
    try {
        for (long long i = first; i < count && !state->stop; i += step) {
            while (i - state->next >= ahead && !state->stop && !*cancelled)
                co_await QCoro::sleepFor(2ms);
            if (state->stop || *cancelled)
                break;
            state->ready[i] = co_await renderer->capture(static_cast<double>(i) / fps);
        }
    } catch (...) {
        if (!state->failure)
            state->failure = std::current_exception();
        state->stop = true;
    }
    --state->running;
}

} // namespace

struct VideoExporter::Run {
    Project project;
    ResolvedVideo video;
    ExportSettings settings;
    std::filesystem::path destination;
    std::uint64_t number = 0; ///< 1 for the exporter's first run, then counting
    /// False once the exporter is destroyed: the run then ends without touching it.
    std::shared_ptr<const bool> exporterAlive;
    bool cancelled = false;
};

VideoExporter::VideoExporter(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

VideoExporter::~VideoExporter()
{
    *alive_ = false;
    cancel();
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
    cancel();
    setState(State::rendering(0));
    current_ = std::make_shared<Run>(Run{project, video, settings, destination, ++runsStarted_, alive_});
    runExport(current_);
}

void VideoExporter::cancel()
{
    if (current_)
        current_->cancelled = true;
    current_.reset();
}

QCoro::Task<void> VideoExporter::runExport(std::shared_ptr<Run> run)
{
    State ending;
    try {
        co_await render(run);
        ending = State{State::Kind::finished, 1, run->destination, {}};
    } catch (const Cancelled&) {
    } catch (const std::exception& error) {
        ending = State{State::Kind::failed, 0, {}, error.what()};
    }
    if (!*run->exporterAlive)
        co_return;
    // A run that a newer one replaced leaves everything to that one. A cancelled
    // run ends idle however it stopped (a browser that died with the same
    // interruption, say); only a run nobody cancelled reports how it ended.
    if (run->number != runsStarted_)
        co_return;
    if (run->cancelled) {
        setState(State{});
        co_return;
    }
    current_.reset();
    setState(ending);
    if (ending.kind == State::Kind::finished && options_.notifier)
        options_.notifier->notify("Export finished", run->destination.filename().string());
}

QCoro::Task<void> VideoExporter::render(std::shared_ptr<Run> run)
{
    const Project& project = run->project;
    const ResolvedVideo& video = run->video;
    const auto checkCancelled = [&run] {
        if (run->cancelled)
            throw Cancelled();
    };

    // 1. Build every scene, in order.
    const FrameRenderer::SceneBuild build = options_.build ? options_.build : FrameRenderer::SceneBuild(FrameRenderer::buildScene);
    for (const ResolvedScene& scene : video.scenes) {
        const std::vector<std::string> errors = co_await build(project, scene.sceneId);
        checkCancelled();
        if (!errors.empty())
            throw RenderError::buildFailed(joined(errors));
    }

    // 2. Sizes, frame count and timing.
    const double fps = project.timeline.fps;
    const double scale = usableScale(run->settings.scale);
    const double width = std::round(scale * static_cast<double>(project.timeline.width));
    const double height = std::round(scale * static_cast<double>(project.timeline.height));
    const double frameTotal = std::max(1.0, std::round(fps * video.duration));
    if (!(std::isfinite(fps) && fps > 0 && std::round(fps * 1000) <= INT_MAX) || !(width >= 1 && width <= 16384) ||
        !(height >= 1 && height <= 16384) || !(frameTotal <= 10'000'000))
        throw MovieError("The video's size, frame rate or length cannot be exported");
    const long long frames = static_cast<long long>(frameTotal);

    // 3. Renderers, each with the whole video loaded.
    const int pageCount = options_.pageCount > 0 ? options_.pageCount
                                                 : std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    std::vector<std::unique_ptr<FrameRenderer>> renderers;
    for (int i = 0; i < std::min<long long>(pageCount, frames); ++i)
        renderers.push_back(std::make_unique<FrameRenderer>(static_cast<int>(project.timeline.width),
                                                            static_cast<int>(project.timeline.height), scale,
                                                            options_.pages, options_.build));
    co_await loadEverywhere(renderers, project, video);
    checkCancelled();

    // 4. Music and the files written on the way.
    std::optional<std::filesystem::path> music;
    double offset = 0;
    if (project.music && project.music->file) {
        music = project.root / *project.music->file;
        offset = project.music->offset.value_or(0);
    }
    const char* extension = fileExtension(run->settings.format);
    const std::string tag = makeUuidString();
    TemporaryFiles temporary;
    const std::filesystem::path partial =
        run->destination.parent_path() / ("." + run->destination.filename().string() + "-" + tag + ".partial");
    temporary.files.push_back(partial);
    std::filesystem::path silent = partial;
    if (music) {
        silent = std::filesystem::temp_directory_path() / ("zoetra-video-" + tag + "." + extension);
        temporary.files.push_back(silent);
    }

    // 5. Capture in parallel, encode in order.
    MovieWriter::Settings writing;
    writing.codec = movieCodec(run->settings.format);
    writing.width = static_cast<int>(width);
    writing.height = static_cast<int>(height);
    writing.fps = fps;
    writing.bitRate = averageBitRate(run->settings.format, fps, writing.width, writing.height);
    FrameEncoder encoder(silent, writing, encoderQueue);

    auto shared = std::make_shared<CaptureState>();
    const long long window = 2 * static_cast<long long>(renderers.size());
    for (std::size_t k = 0; k < renderers.size(); ++k)
        captureEvery(shared, &run->cancelled, renderers[k].get(), static_cast<long long>(k), static_cast<long long>(renderers.size()),
               frames, window, fps);

    std::exception_ptr failure;
    try {
        for (long long i = 0; i < frames; ++i) {
            while (!shared->ready.count(i)) {
                checkCancelled();
                if (shared->failure)
                    std::rethrow_exception(shared->failure);
                co_await QCoro::sleepFor(2ms);
            }
            while (!encoder.tryPush(shared->ready[i])) {
                checkCancelled();
                co_await QCoro::sleepFor(4ms);
            }
            shared->ready.erase(i);
            shared->next = i + 1;
            if (!run->cancelled)
                setState(State::rendering(static_cast<double>(i + 1) / static_cast<double>(frames)));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    shared->stop = true;
    while (shared->running > 0)
        co_await QCoro::sleepFor(5ms);
    if (failure)
        std::rethrow_exception(failure);

    // 6. Close the movie, lay the music under it, and put it in place.
    encoder.finish();
    if (music)
        MovieWriter::addMusic(silent, *music, offset, video.duration, partial, extension);
    checkCancelled();
    std::filesystem::rename(partial, run->destination);
}

} // namespace zoetra
