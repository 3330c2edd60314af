#pragma once

#include <QWidget>

class QPushButton;

namespace zoetra {

class AppModel;

/// The board without a storyboard: what it is for, and the button that asks
/// the agent to write one from the project's scenes (only with an agent).
class NoStoryboard : public QWidget {
    Q_OBJECT
public:
    explicit NoStoryboard(AppModel& model, QWidget* parent = nullptr);

    /// Follows whether an agent is set up.
    void refresh();
    QPushButton* createButton() const { return create_; }

private:
    AppModel& model_;
    QPushButton* create_;
};

/// The board while the agent drafts the storyboard and no scene exists yet.
class DraftingPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit DraftingPlaceholder(QWidget* parent = nullptr);
};

} // namespace zoetra
