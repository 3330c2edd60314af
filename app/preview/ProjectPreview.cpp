#include "app/preview/ProjectPreview.hpp"

#include "app/model/Builds.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "app/preview/PreviewCoordinator.hpp"

namespace zoetra {

ProjectPreview::ProjectPreview(Concerns concerns, QObject* parent) : QObject(parent), concerns_(concerns)
{
    connectConcerns();
}

ProjectPreview::~ProjectPreview() = default;

void ProjectPreview::connectConcerns()
{
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            push();
    });
    for (auto changed : {&Selection::sceneIdChanged, &Selection::layerChanged})
        connect(&concerns_.selection, changed, this, &ProjectPreview::push);
    for (auto changed : {&Builds::versionsChanged, &Builds::buildErrorsChanged})
        connect(&concerns_.builds, changed, this, &ProjectPreview::push);
    for (auto changed : {&Playback::playheadChanged, &Playback::videoTimeChanged})
        connect(&concerns_.playback, changed, this, &ProjectPreview::push);
    connect(&concerns_.windowState, &WindowState::previewModeChanged, this, &ProjectPreview::push);
}

void ProjectPreview::show(std::unique_ptr<WebPage> page)
{
    coordinator_ = std::make_unique<PreviewCoordinator>(std::move(page));
    connect(coordinator_.get(), &PreviewCoordinator::eventReported, this,
            [this](const PreviewEvent& event) { concerns_.navigation.handlePreview(event); });
    push();
}

void ProjectPreview::close() { coordinator_.reset(); }

void ProjectPreview::push()
{
    if (!coordinator_)
        return;
    if (const std::optional<PreviewState> wanted = state())
        coordinator_->update(*wanted);
}

std::optional<PreviewState> ProjectPreview::state() const
{
    const ResolvedScene* scene = concerns_.selection.scene();
    if (!scene)
        return std::nullopt;
    PreviewState state;
    state.scene = *scene;
    const Builds& builds = concerns_.builds;
    const auto version = builds.versions().find(scene->sceneId);
    state.buildVersion = version == builds.versions().end() ? 0 : version->second;
    state.buildSucceeded = version != builds.versions().end() && !builds.buildErrors().contains(scene->sceneId);
    state.playhead = concerns_.playback.playhead();
    if (concerns_.openProject.project())
        state.projectRoot = concerns_.openProject.project()->root;
    // The page is told exactly which layer: its list too, once the scene has it.
    if (const ResolvedScene::Layer* layer = concerns_.selection.layer())
        state.selectedLayer = LayerRef::of(*layer);
    else
        state.selectedLayer = concerns_.selection.layerRef();
    if (concerns_.windowState.previewMode() == PreviewMode::video && concerns_.openProject.video())
        state.video = PreviewState::Video{*concerns_.openProject.video(), builds.versions(), concerns_.playback.videoTime()};
    return state;
}

} // namespace zoetra
