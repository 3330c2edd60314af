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

void RenderQueue::releaseWhenIdle()
{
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
