#pragma once

#include "app/views/kit/ReferenceClock.hpp"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace zoetra {

/// The lime light that sweeps over a view while the agent changes what it
/// shows, under a turning lime border. It lays itself over its target (its
/// parent), follows its size, and lets every click through to the target.
///
///   auto* shimmer = new WorkingShimmer(sceneCard, /*cornerRadius*/ 10, /*strength*/ 1);
///   shimmer->setActive(model.turns().isWorking(scene));
///
/// It fades in and out over 0.35 s; its frame timer runs only while it is
/// active or fading out, so an idle window does no animation work.
class WorkingShimmer : public QWidget {
    Q_OBJECT
public:
    WorkingShimmer(QWidget* target, double cornerRadius, double strength,
                   ReferenceClock clock = secondsSinceReferenceDate);

    void setActive(bool active);
    bool isActive() const { return active_; }
    /// True while frames are being drawn (active, or fading out).
    bool animating() const { return frames_.isActive(); }
    /// 0 hidden … 1 fully shown.
    double visibility() const { return visibility_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followVisibility(double visibility);
    void paintSweep(QPainter& painter, double seconds) const;
    void paintBorder(QPainter& painter, double seconds) const;

    double cornerRadius_;
    double strength_;
    ReferenceClock now_;
    bool active_ = false;
    double visibility_ = 0;
    QTimer frames_;
    QVariantAnimation fade_;
};

} // namespace zoetra
