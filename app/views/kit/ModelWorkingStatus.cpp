#include "app/views/kit/ModelWorkingStatus.hpp"

#include "app/model/AppModel.hpp"

namespace zoetra {

workingStatusText::Facts workingStatusFacts(const AppModel& model, const std::string& scopeKey)
{
    workingStatusText::Facts facts;
    facts.scopeKey = scopeKey;
    if (auto layer = model.workingLayers().find(scopeKey); layer != model.workingLayers().end())
        facts.workingLayerID = layer->second;
    for (const ResolvedScene& scene : model.scenes())
        for (const ResolvedScene::Layer& layer : scene.layers)
            facts.layers.emplace_back(layer.id, layer.name);
    if (const auto& generation = model.generation().state())
        facts.generationPhaseTitle = generation->phaseTitle();
    const AppModel::TurnProgress progress = model.progress(scopeKey);
    facts.stepCount = progress.steps;
    facts.latestStep = progress.latest;
    return facts;
}

ModelWorkingStatus::ModelWorkingStatus(AppModel& model, std::string scopeKey, bool compact, QWidget* parent)
    : WorkingStatus(compact, parent), model_(model), scopeKey_(std::move(scopeKey))
{
    for (auto changed : {&AppModel::workingLayersChanged, &AppModel::scenesChanged, &AppModel::chatsChanged})
        connect(&model_, changed, this, &ModelWorkingStatus::refresh);
    connect(&model_.generation(), &Generation::stateChanged, this, &ModelWorkingStatus::refresh);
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
