#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace zoetra {

class AppModel;

/// The last item of the board's grid: the user describes a new scene and
/// "Add Scene" asks the agent to add it after the last scene.
class NewSceneCard : public QWidget {
    Q_OBJECT
public:
    explicit NewSceneCard(AppModel& model, QWidget* parent = nullptr);

    /// Follows the model: whether an agent is set up.
    void refresh();
    QPlainTextEdit* prompt() const { return prompt_; }
    QPushButton* addButton() const { return add_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void addScene();

    AppModel& model_;
    QPlainTextEdit* prompt_;
    QPushButton* add_;
    bool hovering_ = false;
};

} // namespace zoetra
