#pragma once

#include "app/render/FrameRenderer.hpp"
#include "kit/core/documents/Project.hpp"
#include "kit/support/OperationQueue.hpp"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace zoetra {

/// Runs the tool host's renders (agent tools and scene thumbnails) one after
/// another, in the order they were asked for, on one off-screen renderer that
/// is kept for as long as the video size stays the same:
///
///     const RenderQueue::Job<QImage> job = [=](FrameRenderer* renderer) {
///         return captureAt(renderer, project, sceneId, 1.5);   // a coroutine taking values
///     };
///     const QImage frame = co_await queue.run(project, job);
///
/// Name the job before the `co_await`, as above: GCC 12 destroys a lambda
/// made inside a `co_await` expression twice.
///
/// A job that fails fails its own caller only; the next job starts after it.
/// Jobs are never cancelled: a queued job runs to its end even when its caller
/// stopped waiting. Confined to the main thread; the queue must outlive every
/// `run` (the tool host keeps it in state that each call holds).
class RenderQueue {
public:
    /// Makes the renderer for a video size, capturing at exactly that size.
    using MakeRenderer = std::function<std::unique_ptr<FrameRenderer>(int width, int height)>;
    template <typename T>
    using Job = std::function<QCoro::Task<T>(FrameRenderer* renderer)>;

    /// Without a factory, renderers are headless Chromium pages at scale 1.
    explicit RenderQueue(MakeRenderer makeRenderer = {});

    /// Runs `job` after every job queued before it, with the renderer for the
    /// project's video size; yields its result or rethrows its failure.
    template <typename T>
    QCoro::Task<T> run(Project project, Job<T> job)
    {
        const OperationQueue::Turn turn = co_await queue_.enter();
        co_return co_await job(rendererFor(project));
    }

private:
    /// The kept renderer when its size is the project's video size; otherwise a new one, replacing it.
    FrameRenderer* rendererFor(const Project& project);

    MakeRenderer makeRenderer_;
    std::unique_ptr<FrameRenderer> renderer_;
    OperationQueue queue_;
};

} // namespace zoetra
