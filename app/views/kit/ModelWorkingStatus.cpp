#include "app/views/kit/ModelWorkingStatus.hpp"

#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/model/OpenProject.hpp"

namespace zoetra {

workingStatusText::Facts workingStatusFacts(const Conversation& conversation, const OpenProject& openProject,
                                            const Generation& generation, const std::string& scopeKey)
{
    workingStatusText::Facts facts;
    facts.scopeKey = scopeKey;
    if (auto layer = conversation.workingLayers().find(scopeKey); layer != conversation.workingLayers().end())
        facts.workingLayerID = layer->second;
    for (const ResolvedScene& scene : openProject.scenes())
        for (const ResolvedScene::Layer& layer : scene.layers)
            facts.layers.emplace_back(layer.id, layer.name);
    if (const auto& state = generation.state())
        facts.generationPhaseTitle = state->phaseTitle();
    const Conversation::TurnProgress progress = conversation.progress(scopeKey);
    facts.stepCount = progress.steps;
    facts.latestStep = progress.latest;
    return facts;
}

ModelWorkingStatus::ModelWorkingStatus(const Conversation& conversation, const OpenProject& openProject,
                                       const Generation& generation, std::string scopeKey, bool compact,
                                       QWidget* parent)
    : WorkingStatus(compact, parent), conversation_(conversation), openProject_(openProject), generation_(generation),
      scopeKey_(std::move(scopeKey))
{
    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    connect(&generation_, &Generation::stateChanged, this, &ModelWorkingStatus::refresh);
    for (auto changed : {&Conversation::workingLayersChanged, &Conversation::chatsChanged})
        connect(&conversation_, changed, this, &ModelWorkingStatus::refresh);
    refresh();
}

void ModelWorkingStatus::setScopeKey(std::string scopeKey)
{
    scopeKey_ = std::move(scopeKey);
    refresh();
}

void ModelWorkingStatus::refresh()
{
    present(workingStatusText::shown(workingStatusFacts(conversation_, openProject_, generation_, scopeKey_)));
}

} // namespace zoetra
