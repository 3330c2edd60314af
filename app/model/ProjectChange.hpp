#pragma once

#include "kit/core/timing/LayerRef.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

struct Project;

/// What one change of the open project touched: the documents that differ
/// from those shown before, down to the layers and their members, and what
/// the open project shows beside them. Each state shown that differs from the
/// one before, and each other change, is announced once, by one of these, so
/// that a view does its work once and skips what does not concern it:
///
///     connect(&openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
///         if (change.project())
///             refresh();
///     });
struct ProjectChange {
    /// A layer whose own members differ; all of them for a layer that came or went.
    struct Layer {
        /// The scene whose document lists it; none for a whole-video layer of `timeline.json`.
        std::optional<std::string> sceneId;
        std::string id;
        /// The keys of the members that differ ("x", "props", "hidden", …).
        std::set<std::string> fields;
        friend bool operator==(const Layer&, const Layer&) = default;
    };

    /// Another project than before (or the first) is shown: every document
    /// and layer counts as changed, and `timeline` is set.
    bool opened = false;
    /// `timeline.json` differs: the scene list, transitions, tempo, frame or whole-video layers.
    bool timeline = false;
    /// `audio.json` differs, and with it the beats of every scene.
    bool music = false;
    /// The scenes whose `scene.json` differs, came or went.
    std::set<std::string> scenes{};
    /// The layers whose members differ, in the documents named above.
    std::vector<Layer> layers{};
    bool storyboard = false;
    bool brief = false;
    /// The last load's failure came or went.
    bool loadError = false;
    /// The layer types the preview announced differ.
    bool layerTypes = false;

    /// A showing of `after` where `before` (none: no project) was shown, with
    /// the project's documents compared; the rest is for the caller to say.
    static ProjectChange shownOver(const std::optional<Project>& before, const Project& after);

    /// Whether anything differs.
    bool any() const { return project() || storyboard || brief || loadError || layerTypes; }
    /// Whether the project's documents differ, and with them its resolved timing.
    bool project() const { return timeline || music || !scenes.empty(); }
    /// Whether member `field` of the layer `layer` names in the resolved scene
    /// `sceneId` may differ. A whole-video layer (or a ref that may name one)
    /// shows in a scene as long as the scene's timing lets it, so any change
    /// of the documents may concern it.
    bool layerField(const std::string& sceneId, const LayerRef& layer, std::string_view field) const;

    friend bool operator==(const ProjectChange&, const ProjectChange&) = default;
};

} // namespace zoetra
