#include "app/tools/RenderQueue.hpp"

#include "app/render/ChangedBuilds.hpp"
#include "kit/support/SceneBuilder.hpp"

namespace zoetra {
namespace {

/// Pages laid out at the video size and captured `frameWidth` pixels wide,
/// so that a frame needs no scaling on its way to the agent, over builds that
/// run only when a scene's sources changed.
RenderQueue::MakeRenderer chromiumRenderersAtFrameWidth()
{
    const FrameRenderer::SceneBuild build =
        buildingChangesOnly(std::make_shared<SceneBuilder>(SceneBuilder::defaultExecutable()));
    return [build](int width, int height) {
        const double scale = width > 0 ? double(RenderQueue::frameWidth) / width : 1;
        return std::make_unique<FrameRenderer>(width, height, scale, FrameRenderer::PageFactory(), build);
    };
}

} // namespace

RenderQueue::RenderQueue(MakeRenderer makeRenderer, std::shared_ptr<TimerSource> timers)
    : makeRenderer_(makeRenderer ? std::move(makeRenderer) : chromiumRenderersAtFrameWidth()),
      timers_(std::move(timers))
{
}

RenderQueue::CallCount::CallCount(RenderQueue& queue, std::optional<std::string> scope)
    : queue_(queue), scope_(std::move(scope))
{
    ++queue_.calls_;
    ++queue_.callsOf_[scope_];
}

RenderQueue::CallCount::~CallCount()
{
    --queue_.calls_;
    if (--queue_.callsOf_[scope_] == 0)
        queue_.callsOf_.erase(scope_);
}

RenderQueue::Rendering::Rendering(RenderQueue& queue) : queue_(queue), started_(queue.timers_->now())
{
    ++queue_.rendering_;
    queue_.release_.reset();
}

RenderQueue::Rendering::~Rendering()
{
    // Each render weighs a quarter: a slow build or a first page load fades out soon.
    const TimerSource::Duration took = queue_.timers_->now() - started_;
    queue_.renderEstimate_ = (queue_.renderEstimate_ * 3 + took) / 4;
    --queue_.rendering_;
    queue_.releaseWhenIdle();
}

void RenderQueue::turnBegan()
{
    ++turns_;
    release_.reset();
}

void RenderQueue::turnEnded()
{
    --turns_;
    releaseWhenIdle();
}

std::chrono::seconds RenderQueue::retryAfter() const
{
    const auto waiting = renderEstimate_ * std::max(calls_, 1);
    return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(waiting));
}

QCoro::Task<void> RenderQueue::warmUp(Project project)
{
    const OperationQueue::Turn turn = co_await queue_.enter();
    const QSize size(static_cast<int>(project.timeline.width), static_cast<int>(project.timeline.height));
    if (renderer_ && renderer_->size() == size)
        co_return;
    // Not a render: its time stays out of the estimate, and a failure is the next render's to meet.
    release_.reset();
    try {
        co_await rendererFor(project)->prepare(project);
    } catch (const std::exception&) {
    }
    releaseWhenIdle();
}

void RenderQueue::releaseWhenIdle()
{
    release_.reset();
    if (rendering_ > 0 || turns_ > 0)
        return;
    release_ = timers_->schedule(idleRelease, [this] { renderer_.reset(); });
}

FrameRenderer* RenderQueue::rendererFor(const Project& project)
{
    const QSize size(static_cast<int>(project.timeline.width), static_cast<int>(project.timeline.height));
    if (!renderer_ || renderer_->size() != size) {
        renderer_.reset(); // its browser stops before the next one starts
        renderer_ = makeRenderer_(size.width(), size.height());
    }
    return renderer_.get();
}

} // namespace zoetra
