#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace zoetra {
class AgentAvailability;
class AgentTurns;
class Conversation;
class EditorNavigation;
class InspectorSection;
class KeyedList;
class OpenProject;
class QuickPrompts;
class SceneEdits;
class Selection;
class SettingsStore;

/// The Animation tab for a scene without a selected layer: its header
/// ("Scene motion · 4.00s"), the cut into the next scene with its transition
/// (none for the last scene), its layers topmost first with their on-screen
/// times (a click selects the layer; locked ones are inert), and one-click
/// motion requests to the agent.
class SceneMotion : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the view and the views in it draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        /// Selects a layer of the scene's list.
        EditorNavigation& navigation;
        SceneEdits& sceneEdits;
        const Conversation& conversation;
        const AgentAvailability& agentAvailability;
        AgentTurns& turns;
    };

    SceneMotion(const Concerns& concerns, SettingsStore& settings, std::string sceneId,
                QWidget* parent = nullptr);

    /// Shows the scene as the model now resolves it.
    void refresh();

    QLabel* nameLine() const { return name_; }
    QLabel* motionLine() const { return motion_; }
    /// The "Into <next scene>" section; null for the last scene.
    InspectorSection* cutSection() const { return cut_; }
    /// The layer rows (`MotionLayerRow`), keyed by layer id; null while "Layers" is closed.
    KeyedList* layerRows() const;
    /// Null while "Ask for motion" is closed.
    QuickPrompts* prompts() const;

private:
    KeyedList* makeRows();
    void showCut();

    Concerns concerns_;
    SettingsStore& settings_;
    std::string sceneId_;
    QLabel* name_;
    QLabel* motion_;
    QVBoxLayout* cutPlace_;
    InspectorSection* cut_ = nullptr;
    std::optional<std::string> cutTitle_;
    InspectorSection* layers_;
    InspectorSection* prompts_;
};

} // namespace zoetra
