#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace zoetra {
class AppModel;
class Captioned;
class ColorField;
class ScrubField;

/// The scene inspector's "Scene" section: the length in seconds (read
/// only), the length in beats (only where the scene has beats; a value cut
/// to a whole number of beats, 1 to 256) and the background colour.
class SceneFields : public QWidget {
    Q_OBJECT
public:
    SceneFields(AppModel& model, std::string sceneId, QWidget* parent = nullptr);

    /// Shows the scene's values as the model now resolves them.
    void refresh();

    QLabel* lengthText() const { return length_; }
    Captioned* beatsCaption() const { return beatsCaption_; }
    ScrubField* beatsField() const { return beats_; }
    ColorField* backgroundField() const { return background_; }

private:
    AppModel& model_;
    std::string sceneId_;
    QLabel* length_;
    ScrubField* beats_;
    Captioned* beatsCaption_;
    ColorField* background_;
};

} // namespace zoetra
