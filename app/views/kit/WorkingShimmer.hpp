#pragma once

#include "app/views/kit/ReferenceClock.hpp"
#include "app/views/kit/ShimmerPlan.hpp"

#include <QConicalGradient>
#include <QImage>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

namespace zoetra {

/// The lime light that sweeps over a view while the agent changes what it
/// shows, under a turning lime border. It lays itself over its target (its
/// parent), follows its size, and lets every click through to the target.
///
///   auto* shimmer = new WorkingShimmer(sceneCard, /*cornerRadius*/ 10, /*strength*/ 1);
///   shimmer->setActive(model.turns().isWorking(scene));
///
/// It fades in and out over 0.35 s; it follows the window's frame clock only
/// while it is active or fading out, so an idle window does no animation
/// work. Each frame redraws only what moved: the band where it was and where
/// it is now, and the border's frame, a few rows at a time.
class WorkingShimmer : public QWidget {
    Q_OBJECT
public:
    WorkingShimmer(QWidget* target, double cornerRadius, double strength,
                   ReferenceClock clock = secondsSinceReferenceDate);

    void setActive(bool active);
    bool isActive() const { return active_; }
    /// True while frames are being drawn (active, or fading out).
    bool animating() const;
    /// 0 hidden … 1 fully shown.
    double visibility() const { return visibility_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followVisibility(double visibility);
    void startFrames();
    void stepFrame();
    /// What the band and the border cover at `seconds`.
    QRegion movingArea(double seconds) const;
    void paintSweep(QPainter& painter, double seconds);
    /// The leaning band of light for the view's size, drawn once and kept: a frame only moves it.
    const QImage& band();
    /// The border's gradient, turned to where it stands at `seconds`.
    QConicalGradient ring(double seconds) const;
    /// The rows of a pass that holds rounded corners: the view's shape
    /// within them, and the border's outline, made once for the view's size.
    struct RoundedRows {
        int top;
        QPainterPath shape;
        QPainterPath border;
    };
    const RoundedRows& roundedRows(const shimmerPlan::Rows& rows);
    void paintRoundedRows(QPainter& painter, double seconds, bool sweeping, const RoundedRows& rows);
    /// The border's straight sides within `rows`, which hold no corner.
    void paintBorderSides(QPainter& painter, double seconds, const QRect& rows) const;

    double cornerRadius_;
    double strength_;
    ReferenceClock now_;
    bool active_ = false;
    double visibility_ = 0;
    QVariantAnimation fade_;
    /// The time of the frame last asked for, whose band is on screen.
    double shownSeconds_ = 0;
    QImage band_;
    QSize roundedSize_;
    std::vector<RoundedRows> rounded_;
};

} // namespace zoetra
