#pragma once

#include "app/views/inspector/InspectorPanel.hpp"

#include <string>

class QLabel;
class QLineEdit;

namespace zoetra {
class EditHistory;
class InspectorSection;
class MusicSection;
class OpenProject;
class ProjectMusic;
class SceneEdits;
class SceneFields;
class Selection;
class SettingsStore;

/// The Design tab for a scene without a selected layer: the scene's name
/// (committed on Return only) and layer count, its "Scene" section, the
/// project's music section, and a hint pointing to the layers.
class SceneInspector : public InspectorPanel {
    Q_OBJECT
public:
    /// The model's concerns the inspector and the views in it draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        SceneEdits& sceneEdits;
        ProjectMusic& music;
        EditHistory& editHistory;
    };

    SceneInspector(const Concerns& concerns, SettingsStore& settings, std::string sceneId,
                   QWidget* parent = nullptr);

    void refresh() override;

    QLineEdit* nameField() const { return name_; }
    QLabel* layerCount() const { return layerCount_; }
    /// The "Scene" section's fields; null while it is closed.
    SceneFields* fields() const;
    MusicSection* music() const { return music_; }

private:
    QWidget* header();

    Concerns concerns_;
    std::string sceneId_;
    QLineEdit* name_;
    QLabel* layerCount_;
    InspectorSection* scene_;
    MusicSection* music_;
};

} // namespace zoetra
