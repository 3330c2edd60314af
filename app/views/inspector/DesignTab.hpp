#pragma once

#include "kit/core/timing/LayerRef.hpp"

#include <QScrollArea>

#include <functional>
#include <string>

class QVBoxLayout;

namespace zoetra {
class InspectorPanel;
class OpenProject;
class Selection;

/// The sidebar's "Design" tab: the inspector of the selected layer, else of
/// the selected scene, else nothing, in a scroll area. Its slim vertical bar
/// shows only while the panel is taller than the tab: a panel cut off where
/// the composer begins would otherwise look as if it ended there.
/// A new panel is built only when the selection moves to another layer or
/// scene; after any other change of the model the shown panel refreshes in
/// place. A panel being replaced is deleted later, so a control may end the
/// panel that holds it from inside its own action.
///
///   new DesignTab(openProject, selection, DesignTab::Inspectors{
///       [&](const LayerRef& layer) { return new LayerInspector(concerns, services, layer); },
///       [&](const std::string& sceneId) { return new SceneInspector(concerns, settings, sceneId); }});
class DesignTab : public QScrollArea {
    Q_OBJECT
public:
    /// Makes the panel for a layer id and for a scene id; an absent maker shows nothing.
    struct Inspectors {
        std::function<InspectorPanel*(const LayerRef& layer)> layer;
        std::function<InspectorPanel*(const std::string& sceneId)> scene;
    };

    /// What the tab shows: a layer's panel, a scene's panel, or nothing.
    struct Shown {
        enum class Kind { nothing, layer, scene };
        Kind kind = Kind::nothing;
        std::string id;
        /// For a layer: whether it is a whole-video layer (a scene may show
        /// one of its own under the same id).
        bool wholeVideo = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    /// The selected layer when there is one, else the selected scene when
    /// one of the scenes carries the selected id, else nothing.
    static Shown shown(const Selection& selection);

    /// Follows the scenes of `timing` and the layer and scene `selection` picks.
    DesignTab(const OpenProject& openProject, const Selection& selection, Inspectors inspectors,
              QWidget* parent = nullptr);

    /// The panel shown, or null.
    InspectorPanel* panel() const { return panel_; }

private:
    void follow();

    const Selection& selection_;
    Inspectors inspectors_;
    QVBoxLayout* column_;
    Shown shown_;
    InspectorPanel* panel_ = nullptr;
};

} // namespace zoetra
