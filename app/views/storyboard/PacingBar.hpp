#pragma once

#include <QWidget>

class QLabel;

namespace zoetra {

class OpenProject;

/// The video's length against the storyboard's target: one accent segment
/// per scene along a track, a marker at the target, and under it the planned
/// length, the target and the number of scenes.
class PacingBar : public QWidget {
    Q_OBJECT
public:
    explicit PacingBar(const OpenProject& openProject, QWidget* parent = nullptr);

    /// Follows the model's storyboard, scenes and video.
    void refresh();
    QString lengthText() const;
    /// Empty without a target.
    QString targetText() const;
    QString countText() const;
    /// The bar itself, where the segments are drawn.
    QWidget* bar() const { return bar_; }

private:
    const OpenProject& openProject_;
    QWidget* bar_;
    QLabel* length_;
    QLabel* target_;
    QLabel* count_;
};

} // namespace zoetra
