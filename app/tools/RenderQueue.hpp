#pragma once

#include "app/render/FrameRenderer.hpp"
#include "app/tools/ToolError.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/server/ToolCallContext.hpp"
#include "kit/support/OperationQueue.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zoetra {

/// Runs the tool host's renders (agent tools and scene thumbnails) one after
/// another, in the order they were asked for, on one off-screen renderer that
/// is kept for as long as the video size stays the same and an agent's turn
/// runs or renders keep coming: once no turn runs, after `idleRelease` without
/// a render it is dropped with its browser, and the next render starts a new
/// one.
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
/// `maximumCallsPerCaller` of one caller (its session's scope) and
/// `maximumCalls` in all, bounds that agents rendering as they work never
/// reach; a call past them is refused as busy at once, told when to try again.
/// A call whose caller has hung up or cancelled it by its turn is dropped
/// unrun; a job that has begun runs to its end, and a job that renders many
/// frames checks its caller between them. `warmUp` starts the renderer's
/// browser before the first render asks for it. Confined to the main thread;
/// the queue must outlive every `run` (the tool host keeps it in state that
/// each call holds).
class RenderQueue {
public:
    /// Tool calls of one caller waiting or rendering at once; more are refused as busy.
    static constexpr int maximumCallsPerCaller = 32;
    /// Tool calls of all callers waiting or rendering at once; more are refused as busy.
    static constexpr int maximumCalls = 96;
    /// What a render is taken to last until one has been timed.
    static constexpr std::chrono::milliseconds firstRenderEstimate{1000};
    /// How long the renderer is kept without a render once no agent's turn
    /// runs: a render within it finds the page warm; an idle application
    /// holds no browser.
    static constexpr std::chrono::seconds idleRelease{60};
    /// The width of the frames the default renderers capture: that of every
    /// image the tools send (a frame, a sheet's cell, a thumbnail being no wider).
    static constexpr int frameWidth = 1280;

    /// Makes the renderer for a video size, capturing at exactly that size.
    using MakeRenderer = std::function<std::unique_ptr<FrameRenderer>(int width, int height)>;
    template <typename T>
    using Job = std::function<QCoro::Task<T>(FrameRenderer* renderer)>;

    /// Without a factory, renderers are headless Chromium pages scaled to
    /// `frameWidth` whose builds skip scenes whose sources did not change
    /// (`buildingChangesOnly`). The idle renderer is dropped on `timers`' time.
    explicit RenderQueue(MakeRenderer makeRenderer = {},
                         std::shared_ptr<TimerSource> timers = std::make_shared<BootClockTimerSource>());

    /// Runs `job` after every job queued before it, with the renderer for the
    /// project's video size; yields its result or rethrows its failure.
    template <typename T>
    QCoro::Task<T> run(Project project, Job<T> job)
    {
        const OperationQueue::Turn turn = co_await queue_.enter();
        const Rendering rendering(*this);
        co_return co_await job(rendererFor(project));
    }

    /// `run` for a tool call: throws `ToolError::rendererBusy` when the
    /// call's scope or all callers together already have as many calls
    /// waiting or rendering as they may, and `TaskCancelled` without running
    /// `job` when the call's caller is cancelled by the job's turn.
    template <typename T>
    QCoro::Task<T> runForCall(ToolCallContext call, Project project, Job<T> job)
    {
        if (calls_ >= maximumCalls || callsOf(call.scope) >= maximumCallsPerCaller)
            throw ToolError::rendererBusy(calls_, retryAfter());
        const CallCount counted(*this, call.scope);
        const OperationQueue::Turn turn = co_await queue_.enter();
        if (call.caller)
            call.caller->check();
        const Rendering rendering(*this);
        co_return co_await job(rendererFor(project));
    }

    /// Starts the renderer for the project's video size and its page, after
    /// the renders already queued, so that the next render finds it ready.
    /// Nothing when the renderer for that size already lives.
    QCoro::Task<void> warmUp(Project project);

    /// An agent's turn began: the renderer is kept, rendering or not, until
    /// every turn that began has ended (`turnEnded`), and for `idleRelease`
    /// without a render after that. An agent that renders, thinks a minute and
    /// renders again finds its page warm.
    void turnBegan();
    void turnEnded();

    /// Tool calls waiting or rendering now.
    int calls() const { return calls_; }
    /// Tool calls of the callers of `scope` waiting or rendering now.
    int callsOf(const std::optional<std::string>& scope) const
    {
        const auto found = callsOf_.find(scope);
        return found == callsOf_.end() ? 0 : found->second;
    }
    /// How long the calls waiting or rendering now may take, by the renders timed so far.
    std::chrono::seconds retryAfter() const;

private:
    /// Counts one call of a caller for as long as it lives.
    class CallCount {
    public:
        CallCount(RenderQueue& queue, std::optional<std::string> scope);
        ~CallCount();
        CallCount(const CallCount&) = delete;
        CallCount& operator=(const CallCount&) = delete;

    private:
        RenderQueue& queue_;
        std::optional<std::string> scope_;
    };

    /// Marks a job rendering: the idle renderer's release waits until it
    /// ends, and its time goes into the estimate of the next renders'.
    class Rendering {
    public:
        explicit Rendering(RenderQueue& queue);
        ~Rendering();
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;

    private:
        RenderQueue& queue_;
        TimerSource::Duration started_;
    };

    /// Drops the renderer once `idleRelease` has passed without a render,
    /// unless a job renders or a turn runs (whose end calls it again).
    void releaseWhenIdle();
    /// The kept renderer when its size is the project's video size; otherwise a new one, replacing it.
    FrameRenderer* rendererFor(const Project& project);

    MakeRenderer makeRenderer_;
    std::shared_ptr<TimerSource> timers_;
    std::unique_ptr<FrameRenderer> renderer_;
    OperationQueue queue_;
    int calls_ = 0;
    std::map<std::optional<std::string>, int> callsOf_;
    /// Jobs rendering now, and agents' turns running now.
    int rendering_ = 0;
    int turns_ = 0;
    /// A running mean of the renders' times.
    TimerSource::Duration renderEstimate_ = firstRenderEstimate;
    /// The idle renderer's release, waiting for its time; none while a job renders or a turn runs.
    std::unique_ptr<TimerSource::Scheduled> release_;
};

} // namespace zoetra
