#include "app/views/kit/ModelWorkingStatus.hpp"

#include "app/model/AppModel.hpp"

namespace zoetra {

workingStatusText::Facts workingStatusFacts(const AppModel& model, const std::string& scopeKey)
{
    workingStatusText::Facts facts;
    facts.scopeKey = scopeKey;
    const Conversation& conversation = model.conversation();
    if (auto layer = conversation.workingLayers().find(scopeKey); layer != conversation.workingLayers().end())
        facts.workingLayerID = layer->second;
    for (const ResolvedScene& scene : model.timing().scenes())
        for (const ResolvedScene::Layer& layer : scene.layers)
            facts.layers.emplace_back(layer.id, layer.name);
    if (const auto& generation = model.generation().state())
        facts.generationPhaseTitle = generation->phaseTitle();
    const Conversation::TurnProgress progress = conversation.progress(scopeKey);
    facts.stepCount = progress.steps;
    facts.latestStep = progress.latest;
    return facts;
}

ModelWorkingStatus::ModelWorkingStatus(AppModel& model, std::string scopeKey, bool compact, QWidget* parent)
    : WorkingStatus(compact, parent), model_(model), scopeKey_(std::move(scopeKey))
{
    connect(&model_.timing(), &ProjectTiming::scenesChanged, this, &ModelWorkingStatus::refresh);
    connect(&model_.generation(), &Generation::stateChanged, this, &ModelWorkingStatus::refresh);
    for (auto changed : {&Conversation::workingLayersChanged, &Conversation::chatsChanged})
        connect(&model_.conversation(), changed, this, &ModelWorkingStatus::refresh);
    refresh();
}

void ModelWorkingStatus::setScopeKey(std::string scopeKey)
{
    scopeKey_ = std::move(scopeKey);
    refresh();
}

void ModelWorkingStatus::refresh()
{
    present(workingStatusText::shown(workingStatusFacts(model_, scopeKey_)));
}

} // namespace zoetra
