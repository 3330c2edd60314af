#include "app/model/AgentAvailability.hpp"

#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {

AgentAvailability::AgentAvailability(AgentChoice& agents, QObject* parent) : QObject(parent), agents_(agents)
{
    // The custom agent in use follows its set-up as the user edits it.
    connect(&agents_, &AgentChoice::customChanged, this, [this] {
        if (const auto selected = agents_.selected(); selected && selected->id() == "custom")
            findSelectedAgain();
    });
    // A look for one agent replaces a search of every agent here, but not the
    // search itself: once that ends, the agents are no longer being looked
    // for. Queued, so that a search that was not replaced takes the selected
    // agent's installation first.
    connect(
        &agents_, &AgentChoice::detectingChanged, this,
        [this] {
            if (launchSearchBegun_ && !agents_.detecting())
                setDetectionFinished(true);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> AgentAvailability::detect()
{
    launchSearchBegun_ = true;
    return detectAtLaunch(alive_).plain();
}

GuardedTask<> AgentAvailability::detectAtLaunch(TaskGuard)
{
    try {
        co_await agents_.detect();
    } catch (...) {
        // A search started meanwhile replaced this one and finishes the detection.
        // A detection that could not finish leaves the agents it found.
        dropCaughtFailure();
    }
    takeSearchOfEveryAgent();
}

QCoro::Task<void> AgentAvailability::redetect() { return takeDetectedAgents(redetection_.start()).plain(); }

GuardedTask<> AgentAvailability::takeDetectedAgents(TaskGuard)
{
    co_await agents_.detect();
    takeSearchOfEveryAgent();
}

void AgentAvailability::takeSelected()
{
    const auto selected = agents_.selected();
    setInstallation(selected ? selected->installation : std::nullopt);
}

void AgentAvailability::findSelectedAgain()
{
    // A custom agent may have been set up differently since the last search,
    // and an agent that was missing may have been installed since.
    const auto selected = agents_.selected();
    if (selected && (!selected->installation || selected->id() == "custom"))
        detach(takeInstallationFoundAgain(selected->id(), redetection_.start()).plain());
}

GuardedTask<> AgentAvailability::takeInstallationFoundAgain(std::string harnessId, TaskGuard)
{
    co_await agents_.detectAgain(harnessId);
    if (const auto selected = agents_.selected(); selected && selected->id() == harnessId)
        setInstallation(selected->installation);
}

void AgentAvailability::takeSearchOfEveryAgent()
{
    takeSelected();
    if (launchSearchBegun_)
        setDetectionFinished(true);
}

void AgentAvailability::setInstallation(std::optional<AgentInstallation> value)
{
    if (value == installation_)
        return;
    installation_ = std::move(value);
    emit installationChanged();
}

void AgentAvailability::setDetectionFinished(bool value)
{
    if (value == detectionFinished_)
        return;
    detectionFinished_ = value;
    if (value)
        detection_.resolve({});
    emit detectionFinishedChanged();
}

} // namespace zoetra
