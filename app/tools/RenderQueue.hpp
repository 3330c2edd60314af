#pragma once

#include "app/render/FrameRenderer.hpp"
#include "app/tools/ToolError.hpp"
#include "kit/core/documents/Project.hpp"
#include "kit/support/OperationQueue.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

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
/// An agent's tool call goes through `runForCall`: the queue holds at most
/// `maximumCalls` of them (a further one is refused as busy at once), and one
/// whose caller has hung up by its turn is dropped unrun. A job that has begun
/// runs to its end. Confined to the main thread; the queue must outlive every
/// `run` (the tool host keeps it in state that each call holds).
class RenderQueue {
public:
    /// Tool calls waiting or rendering at once; more are refused as busy.
    static constexpr int maximumCalls = 6;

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

    /// `run` for a tool call: throws `ToolError::rendererBusy` when
    /// `maximumCalls` calls already wait or render, and `TaskCancelled`
    /// without running `job` when `caller` is cancelled by the job's turn.
    template <typename T>
    QCoro::Task<T> runForCall(std::optional<TaskGuard> caller, Project project, Job<T> job)
    {
        if (calls_ >= maximumCalls)
            throw ToolError::rendererBusy(calls_);
        const CallCount counted(calls_);
        const OperationQueue::Turn turn = co_await queue_.enter();
        if (caller)
            caller->check();
        co_return co_await job(rendererFor(project));
    }

    /// Tool calls waiting or rendering now.
    int calls() const { return calls_; }

private:
    /// Counts one call for as long as it lives.
    class CallCount {
    public:
        explicit CallCount(int& calls) : calls_(calls) { ++calls_; }
        ~CallCount() { --calls_; }
        CallCount(const CallCount&) = delete;
        CallCount& operator=(const CallCount&) = delete;

    private:
        int& calls_;
    };

    /// The kept renderer when its size is the project's video size; otherwise a new one, replacing it.
    FrameRenderer* rendererFor(const Project& project);

    MakeRenderer makeRenderer_;
    std::unique_ptr<FrameRenderer> renderer_;
    OperationQueue queue_;
    int calls_ = 0;
};

} // namespace zoetra
