#pragma once

#include "app/views/kit/Button.hpp"
#include "app/views/storyboard/StoryboardConcerns.hpp"

#include <QWidget>

class QLabel;

namespace zoetra {

/// The board without a storyboard: what it is for, and the button that asks
/// the agent to write one from the project's scenes (only with an agent).
class NoStoryboard : public QWidget {
    Q_OBJECT
public:
    explicit NoStoryboard(const StoryboardConcerns& concerns, QWidget* parent = nullptr);

    /// Follows whether an agent is set up.
    void refresh();
    Button* createButton() const { return create_; }

private:
    StoryboardConcerns concerns_;
    Button* create_;
};

/// The board when the storyboard has cards but the project has no scene: says
/// so, and offers to generate the video, which makes a scene for each card.
class CardsWithoutScenes : public QWidget {
    Q_OBJECT
public:
    explicit CardsWithoutScenes(const StoryboardConcerns& concerns, QWidget* parent = nullptr);

    /// Follows the number of cards and whether a generation runs.
    void refresh();
    QLabel* text() const { return text_; }
    Button* generateButton() const { return generate_; }

private:
    StoryboardConcerns concerns_;
    QLabel* text_;
    Button* generate_;
};

/// The board when the drafting turn ended without a storyboard: says so, and
/// offers to ask the agent again.
class DraftMissing : public QWidget {
    Q_OBJECT
public:
    explicit DraftMissing(const StoryboardConcerns& concerns, QWidget* parent = nullptr);

    Button* tryAgainButton() const { return tryAgain_; }

private:
    StoryboardConcerns concerns_;
    Button* tryAgain_;
};

/// The board while the agent drafts the storyboard and no scene exists yet.
class DraftingPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit DraftingPlaceholder(QWidget* parent = nullptr);
};

} // namespace zoetra
