#include "app/tools/RenderQueue.hpp"

namespace zoetra {
namespace {

std::unique_ptr<FrameRenderer> chromiumRendererAtVideoSize(int width, int height)
{
    return std::make_unique<FrameRenderer>(width, height, 1);
}

} // namespace

RenderQueue::RenderQueue(MakeRenderer makeRenderer)
    : makeRenderer_(makeRenderer ? std::move(makeRenderer) : MakeRenderer(chromiumRendererAtVideoSize))
{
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
