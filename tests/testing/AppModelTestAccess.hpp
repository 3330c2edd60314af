#pragma once

#include "app/model/AppModel.hpp"
#include "kit/support/TaskSleep.hpp"

#include <memory>

namespace zoetra {

/// Reaches the model's internal state, which later operations (opening a
/// project, art-direction writes) set in the program.
class AppModelTestAccess {
public:
    static void setProjectHistory(AppModel& model, std::shared_ptr<VersionHistory> history)
    {
        model.projectHistory_ = std::move(history);
    }
    static void setLastWrittenArtDirection(AppModel& model, std::string bytes)
    {
        model.lastWrittenArtDirection_ = std::move(bytes);
    }
    /// Starts a sleep in the model's manual-edit checkpoint slot; `outcome`
    /// becomes "slept" or "cancelled".
    static void sleepInCheckpointSlot(AppModel& model, TimerSource::Duration delay,
                                      std::shared_ptr<std::string> outcome)
    {
        detach(sleepAndReport(model.services_.timers, delay, model.editCheckpointTask_.start(), std::move(outcome)));
    }


    // ---- Agent sessions ----
    static QCoro::Task<std::shared_ptr<AgentSession>> session(AppModel& model, SessionScope scope,
                                                              AgentInstallation installation,
                                                              std::filesystem::path root, TaskGuard guard)
    {
        return model.session(std::move(scope), std::move(installation), std::move(root), std::move(guard),
                             model.projectAlive_)
            .plain();
    }

    // ---- Agent turn ----
    static std::shared_ptr<VersionHistory> projectHistory(const AppModel& model) { return model.projectHistory_; }
    static std::string turnContext(const AppModel& model, const SessionScope& scope, bool aboutSelection)
    {
        return model.turnContext(scope, aboutSelection);
    }
    static std::string beatDescription(const AppModel& model, const ResolvedScene& scene)
    {
        return model.beatDescription(scene);
    }
    static void setScenes(AppModel& model, std::vector<ResolvedScene> scenes) { model.setScenes(std::move(scenes)); }
    static void setStoryboard(AppModel& model, std::optional<Storyboard> storyboard)
    {
        model.setStoryboard(std::move(storyboard));
    }
    static void setBrief(AppModel& model, std::optional<Brief> brief) { model.setBrief(std::move(brief)); }
    static void setTimingIssues(AppModel& model, std::vector<TimingIssue> issues)
    {
        model.setTimingIssues(std::move(issues));
    }

    // ---- What the program's own flows set: the playhead, the replies, the failures ----
    static void setPlayhead(AppModel& model, double seconds) { model.setPlayhead(seconds); }
    static void setHistoryError(AppModel& model, std::optional<std::string> failure)
    {
        model.setHistoryError(std::move(failure));
    }
    static void setWebsiteImport(AppModel& model, std::optional<WebsiteImport> progress)
    {
        model.setWebsiteImport(std::move(progress));
    }

private:
    static QCoro::Task<void> sleepAndReport(std::shared_ptr<TimerSource> timers, TimerSource::Duration delay,
                                            TaskGuard guard, std::shared_ptr<std::string> outcome)
    {
        try {
            co_await sleep(timers, delay, guard);
            *outcome = "slept";
        } catch (const TaskCancelled&) {
            *outcome = "cancelled";
        }
    }
};

} // namespace zoetra
