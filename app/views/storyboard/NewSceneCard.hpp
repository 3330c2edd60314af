#pragma once

#include "app/views/kit/Card.hpp"
#include "app/views/storyboard/StoryboardConcerns.hpp"

class QPlainTextEdit;
class QPushButton;

namespace zoetra {

/// The last item of the board's grid: the user describes a new scene and
/// "Add Scene" asks the agent to add it after the last scene. Its dashed
/// border turns to the accent colour under the pointer.
class NewSceneCard : public Card {
    Q_OBJECT
public:
    explicit NewSceneCard(const StoryboardConcerns& concerns, QWidget* parent = nullptr);

    /// Follows the model: whether an agent is set up.
    void refresh();
    QPlainTextEdit* prompt() const { return prompt_; }
    QPushButton* addButton() const { return add_; }

private:
    void addScene();

    StoryboardConcerns concerns_;
    QPlainTextEdit* prompt_;
    QPushButton* add_;
};

} // namespace zoetra
