#pragma once

#include "app/views/inspector/InspectorServices.hpp"
#include "kit/core/documents/ParamSpec.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace zoetra {
class AgentAvailability;
class AgentTurns;
class Conversation;
class EditHistory;
class EditorNavigation;
class InspectorSection;
class LayerEdits;
class LayerHeader;
class OnScreenFields;
class OpenProject;
class ProjectFiles;
class QuickPrompts;
class Selection;

/// The Animation tab for a selected layer: its header, when it is on screen
/// in its scene (read only: the timeline's bar changes it), its motion
/// parameters (the "Animation" group, or a text saying why there are none)
/// and one-click motion requests to the agent.
class LayerMotion : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the view and the views in it draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        EditorNavigation& navigation;
        LayerEdits& layerEdits;
        EditHistory& editHistory;
        ProjectFiles& projectFiles;
        const Conversation& conversation;
        const AgentAvailability& agentAvailability;
        AgentTurns& turns;
    };

    LayerMotion(const Concerns& concerns, InspectorServices services, LayerRef layer,
                QWidget* parent = nullptr);

    /// Shows the layer and its scene as the model now resolves them.
    void refresh();

    LayerHeader* header() const { return header_; }
    /// The "On screen" section's content; null while it is closed.
    OnScreenFields* onScreen() const;
    /// The explanation shown while the layer has no motion parameters; null otherwise or while closed.
    QLabel* withoutMotion() const;
    QuickPrompts* prompts() const;

private:
    QWidget* motionContent();

    Concerns concerns_;
    InspectorServices services_;
    LayerRef layerRef_;
    LayerHeader* header_;
    InspectorSection* onScreen_;
    QVBoxLayout* motionPlace_;
    InspectorSection* motion_ = nullptr;
    std::vector<ParamSpec> motionSpecs_;
    InspectorSection* prompts_;
};

} // namespace zoetra
