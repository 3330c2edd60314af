#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace zoetra {
class Captioned;
class ColorField;
class EditHistory;
class SceneEdits;
class ScrubField;
class Selection;

/// The scene inspector's "Scene" section: the length in seconds (read
/// only), the length in beats (only where the scene has beats; a value cut
/// to a whole number of beats, 1 to 256) and the background colour.
class SceneFields : public QWidget {
    Q_OBJECT
public:
    SceneFields(const Selection& selection, EditHistory& history, SceneEdits& edits, std::string sceneId,
                QWidget* parent = nullptr);

    /// Shows the selected scene's values as the timing now resolves them.
    void refresh();

    QLabel* lengthText() const { return length_; }
    Captioned* beatsCaption() const { return beatsCaption_; }
    ScrubField* beatsField() const { return beats_; }
    ColorField* backgroundField() const { return background_; }

private:
    const Selection& selection_;
    SceneEdits& edits_;
    std::string sceneId_;
    QLabel* length_;
    ScrubField* beats_;
    Captioned* beatsCaption_;
    ColorField* background_;
};

} // namespace zoetra
