#include "app/conversation/Generation.hpp"

namespace zoetra {

Generation::Generation(QObject* parent) : QObject(parent) {}

std::optional<TaskGuard> Generation::start()
{
    if (running_)
        return std::nullopt;
    running_ = true;
    setState(GenerationState{GenerationState::System{}});
    return work_.start();
}

void Generation::beginScenes(int total)
{
    if (state_ && std::holds_alternative<GenerationState::System>(state_->phase))
        setState(GenerationState{GenerationState::Scenes{0, total}});
}

void Generation::sceneEnded()
{
    if (const GenerationState::Scenes* scenes = scenesPhase(); scenes && scenes->done < scenes->total)
        setState(GenerationState{GenerationState::Scenes{scenes->done + 1, scenes->total}});
}

void Generation::beginReview()
{
    if (const GenerationState::Scenes* scenes = scenesPhase(); scenes && scenes->done == scenes->total)
        setState(GenerationState{GenerationState::Review{}});
}

void Generation::stop() { work_.cancel(); }

void Generation::finish()
{
    work_.cancel();
    running_ = false;
    setState(std::nullopt);
}

void Generation::markWorking(const std::string& sceneId)
{
    if (turnsOn_[sceneId]++ > 0)
        return;
    std::set<std::string> scenes = scenes_;
    scenes.insert(sceneId);
    setScenes(std::move(scenes));
}

void Generation::markDone(const std::string& sceneId)
{
    const auto turns = turnsOn_.find(sceneId);
    if (turns == turnsOn_.end() || --turns->second > 0)
        return;
    turnsOn_.erase(turns);
    std::set<std::string> scenes = scenes_;
    scenes.erase(sceneId);
    setScenes(std::move(scenes));
}

const GenerationState::Scenes* Generation::scenesPhase() const
{
    return state_ ? std::get_if<GenerationState::Scenes>(&state_->phase) : nullptr;
}

void Generation::setState(std::optional<GenerationState> value)
{
    if (value == state_)
        return;
    state_ = std::move(value);
    emit stateChanged();
}

void Generation::setScenes(std::set<std::string> value)
{
    if (value == scenes_)
        return;
    scenes_ = std::move(value);
    emit scenesChanged();
}

} // namespace zoetra
