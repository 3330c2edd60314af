#pragma once

class QAbstractAnimation;
class QWidget;

namespace zoetra {

/// Moves the welcome flow from one step view to the next: the new view fades
/// in while sliding 60 points in from the side it is moving towards (from the
/// right going forward, from the left going back) and the old one fades out
/// while sliding 60 points away the other way, on the flow's spring. The old
/// view is deleted once it is out; `incoming` must already have its place in
/// the layout. Both end in their final state at once when the flow's window
/// is hidden. Returns the running motion, owned by `incoming` and gone once
/// it ends; null when it ended at once.
///
///   stepArea->layout()->addWidget(next);
///   playStepTransition(previous, next, /*forward*/ true);
QAbstractAnimation* playStepTransition(QWidget* outgoing, QWidget* incoming, bool forward);

/// How long a step change takes, seconds.
inline constexpr double stepTransitionSeconds = 0.6;
/// How far a step slides, points.
inline constexpr int stepSlide = 60;

} // namespace zoetra
