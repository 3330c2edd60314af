#pragma once

#include "app/views/storyboard/HeaderAction.hpp"
#include "app/views/storyboard/StoryboardConcerns.hpp"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zoetra {

class PacingBar;

/// The head of the storyboard board: the video's name and the brief's prompt,
/// the pacing bar, and the one action that fits the storyboard's state. The
/// only place from which a generation starts.
class StoryboardHeader : public QWidget {
    Q_OBJECT
public:
    explicit StoryboardHeader(const StoryboardConcerns& concerns, QWidget* parent = nullptr);

    /// Follows the model's project, brief, storyboard, scenes, video and generation.
    void refresh();

    const headerAction::Action& action() const { return action_; }
    QString title() const;
    /// The brief's prompt as shown: on one line, cut to the title block; empty without a brief.
    QString prompt() const;
    PacingBar* pacing() const { return pacing_; }
    /// The control that shows the action now: a button, the progress row or a label.
    QWidget* actionWidget() const;
    QPushButton* generateButton() const { return generate_; }
    QPushButton* resumeButton() const { return resume_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* stopButton() const { return stop_; }
    QProgressBar* progressBar() const { return progress_; }

private:
    QWidget* makeTitleBlock();
    QWidget* makeActions();
    void showPrompt();

    StoryboardConcerns concerns_;
    headerAction::Action action_;
    QWidget* titleBlock_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* prompt_ = nullptr;
    QString fullPrompt_;
    PacingBar* pacing_;
    QWidget* drafting_ = nullptr;
    QPushButton* generate_ = nullptr;
    QPushButton* resume_ = nullptr;
    QWidget* progressRow_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* phase_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* update_ = nullptr;
    QWidget* ready_ = nullptr;
};

} // namespace zoetra
