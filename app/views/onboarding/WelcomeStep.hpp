#pragma once

#include "app/views/kit/ReferenceClock.hpp"

#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace zoetra {

class Button;
class FloatingMark;

/// The first screen of the welcome window: the floating mark, the two-line
/// headline "Turn intent / into motion." (the last word lime), a paragraph on
/// what the application does, "Get started" and a footnote, entering one after
/// another from the moment the step is shown. Return acts as "Get started", also
/// during the entrance. The entrance clock runs only while it plays and the
/// step is shown.
class WelcomeStep : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* paragraph =
        "Describe the video you want. Your coding agent storyboards it, animates every scene and cuts it to your "
        "music. Let's get you set up \u2014 it takes a minute.";
    static constexpr const char* footnote = "Debian 12 \u00B7 x86-64 \u00B7 Your agent, your plan";

    /// `clock` gives the time in seconds; the entrance counts from the first show.
    explicit WelcomeStep(ReferenceClock clock = secondsSinceReferenceDate, QWidget* parent = nullptr);

    bool entrancePlaying() const { return entranceClock_.isActive(); }
    Button& startButton() const { return *start_; }
    QSize sizeHint() const override;

signals:
    /// "Get started" was pressed (or Return).
    void next();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout;
    Layout layout() const;
    double elapsed() const;
    void followEntrance();

    ReferenceClock now_;
    std::optional<double> shownAt_;
    QTimer entranceClock_;
    FloatingMark* mark_;
    Button* start_;
    QGraphicsOpacityEffect* startFade_;
    /// Names the painted headline to screen readers, as a heading.
    QWidget* heading_ = nullptr;
};

} // namespace zoetra
