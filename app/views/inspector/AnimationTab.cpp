/*
 * Keeps one motion view on screen that matches the selection. Selection signals and the relevant
 * project changes all lead to `refresh`, which compares a key for the selected thing with the key
 * of the view shown. An equal key refreshes that view in place; a different one goes through
 * `replace`, which swaps the widget and stores the new key with it.
 */
#include "app/views/inspector/AnimationTab.hpp"

#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/LayerMotion.hpp"
#include "app/views/inspector/SceneMotion.hpp"
#include "kit/core/agents/SessionScope.hpp"

#include <QBoxLayout>

namespace zoetra {
namespace {

// The few of the tab's concerns each view in it draws from.

LayerMotion::Concerns layerMotionConcerns(const AnimationTab::Concerns& concerns)
{
    // Designated initializers have to follow the order in which `LayerMotion::Concerns` declares
    // its fields. The references are passed on, so the view works on the same model objects as the
    // tab.
    return {.openProject = concerns.openProject,
            .selection = concerns.selection,
            .navigation = concerns.navigation,
            .layerEdits = concerns.layerEdits,
            .editHistory = concerns.editHistory,
            .projectFiles = concerns.projectFiles,
            .conversation = concerns.conversation,
            .agentAvailability = concerns.agentAvailability,
            .turns = concerns.turns};
}

SceneMotion::Concerns sceneMotionConcerns(const AnimationTab::Concerns& concerns)
{
    return {.openProject = concerns.openProject,
            .selection = concerns.selection,
            .navigation = concerns.navigation,
            .sceneEdits = concerns.sceneEdits,
            .conversation = concerns.conversation,
            .agentAvailability = concerns.agentAvailability,
            .turns = concerns.turns};
}

} // namespace

// `concerns_` is a copy of the struct, but its fields are references: the model objects must
// outlive the tab.
AnimationTab::AnimationTab(const Concerns& concerns, InspectorServices services, QWidget* parent)
    : QScrollArea(parent), concerns_(concerns), services_(std::move(services))
{
    setObjectName(QStringLiteral("Animation"));
    setAccessibleName(objectName());
    setFrameShape(QFrame::NoFrame);
    // Its fields are the stops; the tab scrolls to the one the keyboard is on.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    // The stretch takes up the spare height below, so a view inserted at index 0 sits at the top.
    column->addStretch(1);
    setWidget(content);

    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project() || change.layerTypes)
            refresh();
    });
    // Listens to both signals, since another layer can be selected while the scene stays the same.
    for (auto changed : {&Selection::sceneIdChanged, &Selection::layerChanged})
        connect(&concerns_.selection, changed, this, &AnimationTab::refresh);
    // The signals tell of later changes only, so the first view is built here.
    refresh();
}

// Null also when `shown_` is null, as `qobject_cast` passes null through.
LayerMotion* AnimationTab::layerMotion() const { return qobject_cast<LayerMotion*>(shown_); }

SceneMotion* AnimationTab::sceneMotion() const { return qobject_cast<SceneMotion*>(shown_); }

// A selected layer wins over its scene, and without a scene the tab is emptied. `shown_` and
// `shownKey_` are compared together, so a view is reused only if both its type and its key match.
void AnimationTab::refresh()
{
    const ResolvedScene* scene = concerns_.selection.scene();
    const ResolvedScene::Layer* layer = concerns_.selection.layer();
    if (scene && layer) {
        // Keyed by list too: a scene may show a layer of its own and a whole-video layer under one id.
        const std::string key = (layer->global ? "video layer:" : "layer:") + layer->id;
        if (auto* motion = layerMotion(); motion && shownKey_ == key)
            motion->refresh();
        else
            replace(new LayerMotion(layerMotionConcerns(concerns_), services_, LayerRef::of(*layer)), key);
    } else if (scene) {
        // Reusing the view keeps its controls alive while the model changes under them.
        if (auto* motion = sceneMotion(); motion && shownKey_ == SessionScope::sceneKey(scene->sceneId))
            motion->refresh();
        else
            replace(new SceneMotion(sceneMotionConcerns(concerns_), services_.settings, scene->sceneId),
                    SessionScope::sceneKey(scene->sceneId));
    } else {
        replace(nullptr, {});
    }
}

// Takes a view without a parent, or null to leave the tab empty; inserting it into the column
// hands its ownership to the content widget.
void AnimationTab::replace(QWidget* view, std::string key)
{
    // Deleted later: the old view may hold the control whose action changed the selection.
    if (shown_) {
        shown_->hide();
        // Leaving the parent takes the old view out of the column at once, though it lives on
        // until the event loop deletes it.
        shown_->setParent(nullptr);
        shown_->deleteLater();
    }
    shown_ = view;
    shownKey_ = std::move(key);
    // The cast relies on the constructor having given the content a `QVBoxLayout`.
    if (view)
        static_cast<QVBoxLayout*>(widget()->layout())->insertWidget(0, view);
}

} // namespace zoetra
