#pragma once

#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/TimingIssue.hpp"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <set>
#include <string>
#include <vector>

// What the preview stage shows, decided from plain facts of the model; the
// PreviewStage widget only lays the answers out.
namespace zoetra::stagePlan {

/// What fills the preview area.
enum class Content {
    preview,   ///< the selected scene's preview (with its error card when it fails)
    loadError, ///< the project's load error on a card without "Fix it"
    spinner,   ///< a project is on its way, or its scenes are but none is selected
    empty,     ///< an open project without scenes: "No scenes yet"
};

/// In this order: a selected scene shows its preview, whatever else holds;
/// else a load error shows; else a spinner while no project is open or while
/// its scenes have no selection; else the empty state.
Content content(bool hasSelectedScene, bool hasLoadError, bool hasProject, bool hasScenes);

/// "Scene %lld of %lld" with the selected scene's 1-based position among
/// `scenes` and their count; none when no scene of that id resolves.
std::optional<std::string> scenePosition(const std::vector<ResolvedScene>& scenes,
                                         const std::optional<std::string>& selectedSceneID);
/// "· " and the scene's name (the model gives the id for a scene without one).
std::string sceneNameText(const std::string& name);

/// Each issue's description, in order, joined by " · "; empty without issues.
std::string issuesLine(const std::vector<TimingIssue>& issues);

/// The conversation the stage's working status describes: the scene's own
/// while its turn runs, else the project's (whose turn is editing the scene).
std::string statusScopeKey(const std::string& sceneId, const std::set<std::string>& busyScopes);

/// The largest rectangle of the scene's proportions centred in `available`;
/// a height below 1 counts as 1.
QRectF fitted(const QRectF& available, long long sceneWidth, long long sceneHeight);

} // namespace zoetra::stagePlan
