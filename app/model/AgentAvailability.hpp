#pragma once

#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/AgentHarness.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace zoetra {

/// Whether the agent the user chose is installed, as the latest search for it
/// found it, and whether a search for every agent has ended since the launch's
/// began (until then the views say the agents are being looked for).
///
/// A search started later replaces one still running: the older one takes
/// nothing. The custom agent in use is looked for again whenever its set-up
/// changes. Confined to the main thread; a write that stores an equal value
/// emits nothing.
class AgentAvailability : public QObject {
    Q_OBJECT

public:
    explicit AgentAvailability(AgentChoice& agents, QObject* parent = nullptr);

    /// The selected agent's installation; none while it is not found.
    const std::optional<AgentInstallation>& installation() const { return installation_; }
    bool detectionFinished() const { return detectionFinished_; }
    /// Done once the detection has finished, for work that waits for it.
    const Completion<Done>& detection() const { return detection_; }

    /// The launch's search for every agent. However it ends (a failed search
    /// keeps the agents it found), the selected agent's installation is taken
    /// and the detection has finished. A search of every agent started
    /// meanwhile replaces it, and finishes the detection when it ends.
    QCoro::Task<void> detect();
    /// Searches again for every agent and takes the selected one's
    /// installation; once the launch's search has begun, it also finishes the detection.
    QCoro::Task<void> redetect();
    /// Takes the selected agent's installation as the last search found it.
    void takeSelected();
    /// Searches again for the selected agent when it is the custom one or was
    /// not found; its installation then becomes `installation`.
    void findSelectedAgain();

signals:
    void installationChanged();
    void detectionFinishedChanged();

private:
    GuardedTask<> detectAtLaunch(TaskGuard alive);
    GuardedTask<> takeDetectedAgents(TaskGuard redetection);
    GuardedTask<> takeInstallationFoundAgain(std::string harnessId, TaskGuard redetection);
    /// Takes the selected agent's installation after a search of every agent,
    /// which finishes the detection once the launch's search has begun.
    void takeSearchOfEveryAgent();
    void setInstallation(std::optional<AgentInstallation> value);
    void setDetectionFinished(bool value);

    AgentChoice& agents_;
    std::optional<AgentInstallation> installation_;
    bool detectionFinished_ = false;
    Completion<Done> detection_;
    bool launchSearchBegun_ = false;
    /// The latest search for agents, of all of them or of the selected one.
    TaskSlot redetection_;
    /// Ends only with this object: the guard of the launch's search.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
