#pragma once

#include "app/views/stage/StagePlan.hpp"

#include <QWidget>

class QPushButton;

namespace zoetra {
class ErrorCard;
class Spinner;

/// The middle of the stage: the preview frame fitted to the scene's
/// proportions 20 points in, under a soft shadow, or in its place the
/// load-error card, a spinner or the empty state ("No scenes yet"), and the
/// error card over a failing preview. A click on the area itself (not on the
/// page or the overlays) is reported as a tap.
class PreviewArea : public QWidget {
    Q_OBJECT
public:
    /// `frame` is the rounded preview that the area places and shows.
    PreviewArea(QWidget* frame, QWidget* parent = nullptr);

    void setContent(stagePlan::Content content);
    stagePlan::Content content() const { return content_; }
    /// The scene's own size in pixels, whose proportions the frame keeps.
    void setSceneSize(long long width, long long height);
    /// The card over the preview (or alone for a load error); hidden with `shown` false.
    ErrorCard* errorCard() const { return card_; }
    void setErrorCardShown(bool shown);
    QPushButton* openStoryboardButton() const { return openStoryboard_; }
    QWidget* emptyState() const { return empty_; }
    Spinner* spinner() const { return spinner_; }

signals:
    void tapped();
    void openStoryboardRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layOut();

    QWidget* frame_;
    ErrorCard* card_;
    Spinner* spinner_;
    QWidget* empty_;
    QPushButton* openStoryboard_;
    stagePlan::Content content_ = stagePlan::Content::spinner;
    bool cardShown_ = false;
    long long sceneWidth_ = 16;
    long long sceneHeight_ = 9;
};

} // namespace zoetra
