#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

// The three drags of the selection overlay as plain maths: each takes what
// the drag started from and where the pointer is now, and gives the layer's
// new value. Positions are video units; pointer locations are view points.
namespace zoetra::selectionDrags {

/// Which centre guide a move that snaps shows.
struct Guides {
    bool vertical = false;
    bool horizontal = false;
    friend bool operator==(const Guides&, const Guides&) = default;
};

struct Move {
    QPointF position; ///< unrounded
    Guides guides;
};

/// The layer started at `origin` and the pointer has moved `translation`
/// points: it moves `perPoint` units a point. Unless Command (Ctrl here) is
/// held, a coordinate less than 10 units from the stage's middle snaps to it
/// and shows that axis's guide.
Move move(QPointF origin, QPointF translation, double perPoint, QSizeF stageSize, bool snapOff);

/// The scale as the pointer goes from `start` to `current` around `pivot`:
/// the start scale times the ratio of their distances, to two decimals, at
/// least 0.05. None for a drag that starts within 2 points of the pivot.
std::optional<double> scale(double startScale, QPointF start, QPointF current, QPointF pivot);

/// The rotation in degrees (−180 to 180) as the pointer turns from `start` to
/// `current` around `pivot` (clockwise on screen grows it): whole degrees, or
/// multiples of 15 with Shift.
double rotation(double startRotation, QPointF start, QPointF current, QPointF pivot, bool shift);

} // namespace zoetra::selectionDrags
