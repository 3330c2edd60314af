#pragma once

#include "kit/support/RunningJobs.hpp"
#include "kit/support/TimerSource.hpp"
#include "kit/web/RendererProcesses.hpp"
#include "kit/web/RendererStop.hpp"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace zoetra {

/// Keeps the renderer processes of a page within bounds while the page runs
/// code of ours or of a project: a page at rest costs nothing.
///
///     RendererWatch watch(limits, [this] { return std::vector{rendererPid()}; }, timers,
///                         [this](auto answered) { runTrivialScript(std::move(answered)); });
///     connect(&watch, &RendererWatch::stopped, this, &Page::rendererStopped);
///     …
///     const RunningJobs::Mark working = watch.working();   // held while a script runs
///
/// From a `working` mark on, every `interval` it reads the resident memory of
/// each renderer and, when it can ask the page for a sign of life (`Ping`),
/// sends one unless one is under way. It goes on while any mark is held and
/// until the page has settled after the last: `settleTime` of checks in a row
/// with its sign of life back and no renderer growing by more than
/// `settleGrowthBytes` from one check to the next (a scene whose timers keep
/// filling memory never settles). Then nothing is read or asked until the next
/// mark.
///
/// A renderer over `memoryBytes` (resident) or `claimedBytes` (its data and
/// stack, written to or not), or a page whose sign of life has not come
/// `answerLimit` after it was asked for (its scripts never return), has its
/// renderers killed at once, and `stopped` says why. Nothing is asked while
/// the page has no renderer. Main thread only; the clock is `timers`.
class RendererWatch : public QObject {
    Q_OBJECT

public:
    struct Limits {
        /// An ordinary page's renderer stays far below: the player page
        /// capturing a 4K scene holds a few hundred megabytes.
        std::int64_t memoryBytes = std::int64_t(2) << 30;
        /// Typed arrays take no RAM until written to, but their room is
        /// claimed at once: a scene that keeps making them claims tens of
        /// gigabytes within seconds, while an ordinary page's renderer
        /// claims well under one.
        std::int64_t claimedBytes = std::int64_t(8) << 30;
        std::chrono::milliseconds interval = std::chrono::milliseconds(250);
        /// Longer than any scene module takes to evaluate; a sign of life
        /// asked for while the page loads is answered once it has loaded.
        std::chrono::milliseconds answerLimit = std::chrono::seconds(8);
        /// How long a page must be quiet after its work before the watch rests.
        std::chrono::milliseconds settleTime = std::chrono::seconds(1);
        /// What a renderer may grow by between two checks and still count as quiet.
        std::int64_t settleGrowthBytes = std::int64_t(4) << 20;
    };

    using Renderers = std::function<std::vector<std::int64_t>()>;
    /// Asks the page to run a trivial script and calls `answered` once it has.
    using Ping = std::function<void(std::function<void()> answered)>;

    RendererWatch(Limits limits, Renderers renderers, std::shared_ptr<TimerSource> timers, Ping ping = {},
                  QObject* parent = nullptr);
    ~RendererWatch() override;

    /// Marks the page at work (a load, a script) for as long as the mark is
    /// held: the watch checks from now on, and until the page has settled
    /// after the last mark. The mark may outlive the watch.
    RunningJobs::Mark working();

    /// Whether the watch checks now (a page at work or not yet settled).
    bool watching() const { return next_ != nullptr; }

    /// Drops the sign of life under way: the page's document was replaced,
    /// and the new one will not answer for the old.
    void forgetPing();

    /// Kills the renderers now, for a reason the page found itself; `stopped` tells.
    void end(RendererStop reason);

    /// The most resident memory a renderer of the page was seen with.
    std::int64_t peakBytes() const { return peakBytes_; }

signals:
    void stopped(zoetra::RendererStop reason);

private:
    struct PendingPing {
        int number = 0;
        TimerSource::Duration asked{};
    };

    void check();
    /// Whether a check found the page quiet: no work, its sign of life back,
    /// no renderer grown past the margin since the last check.
    bool quiet(const std::map<std::int64_t, rendererProcesses::Memory>& memory, bool atWork) const;
    /// Stops checking until the next work.
    void rest();
    void stop(const std::vector<std::int64_t>& renderers, RendererStop reason);
    void askForSignOfLife();

    Limits limits_;
    Renderers renderers_;
    std::shared_ptr<TimerSource> timers_;
    Ping ping_;
    RunningJobs work_;
    std::optional<PendingPing> pending_;
    int lastPing_ = 0;
    std::int64_t peakBytes_ = 0;
    /// Each renderer's memory at the last check.
    std::map<std::int64_t, rendererProcesses::Memory> lastMemory_;
    /// Quiet checks in a row.
    int quietChecks_ = 0;
    /// The renderers killed: one may still be listed while it ends.
    std::set<std::int64_t> ended_;
    std::unique_ptr<TimerSource::Scheduled> next_;
    /// Tells the answers of pings whether the watch still lives.
    std::shared_ptr<RendererWatch*> self_ = std::make_shared<RendererWatch*>(this);
};

} // namespace zoetra
