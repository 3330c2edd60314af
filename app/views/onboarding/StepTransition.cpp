#include "app/views/onboarding/StepTransition.hpp"

#include "app/views/onboarding/Entrance.hpp"
#include "app/views/kit/Motion.hpp"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

namespace zoetra {
namespace {

/// The flow's spring (response 0.55 s, damping fraction 0.88) over the transition's time.
qreal stepSpring(qreal progress) { return motion::springProgress(progress * stepTransitionSeconds, 0.55, 0.88); }

QEasingCurve springCurve()
{
    QEasingCurve curve;
    curve.setCustomType(stepSpring);
    return curve;
}

/// Slides `view` by `from` → `to` (offsets from `place`) and fades it `fromOpacity` → `toOpacity`.
void addMotion(QParallelAnimationGroup& group, QWidget* view, QPoint place, int from, int to, double fromOpacity,
               double toOpacity)
{
    auto* fade = new QGraphicsOpacityEffect(view);
    // Fully opaque, the fade would draw the view straight onto the window,
    // and Qt then draws the view's own effects (a panel's shadow) with a
    // second painter on the same device, which fails: it stands aside instead.
    QObject::connect(fade, &QGraphicsOpacityEffect::opacityChanged, fade,
                     [fade](qreal opacity) { fade->setEnabled(opacity < 1); });
    fade->setOpacity(fromOpacity);
    fade->setEnabled(fromOpacity < 1);
    view->setGraphicsEffect(fade);
    view->move(place + QPoint(from, 0));

    const int milliseconds = static_cast<int>(stepTransitionSeconds * 1000);
    auto* slide = new QPropertyAnimation(view, "pos", &group);
    slide->setStartValue(place + QPoint(from, 0));
    slide->setEndValue(place + QPoint(to, 0));
    slide->setDuration(milliseconds);
    slide->setEasingCurve(springCurve());
    auto* opacity = new QPropertyAnimation(fade, "opacity", &group);
    opacity->setStartValue(fromOpacity);
    opacity->setEndValue(toOpacity);
    opacity->setDuration(milliseconds);
    opacity->setEasingCurve(springCurve());
    group.addAnimation(slide);
    group.addAnimation(opacity);
}

} // namespace

QAbstractAnimation* playStepTransition(QWidget* outgoing, QWidget* incoming, bool forward)
{
    QWidget* area = incoming->parentWidget();
    // Out of the layout, the old view keeps its place while it leaves, and takes no input.
    area->layout()->removeWidget(outgoing);
    outgoing->setEnabled(false);
    area->layout()->activate();
    const QPoint place = incoming->pos();
    const int side = forward ? stepSlide : -stepSlide;

    auto* group = new QParallelAnimationGroup(incoming);
    addMotion(*group, incoming, place, side, 0, 0, 1);
    addMotion(*group, outgoing, outgoing->pos(), 0, -side, 1, 0);
    QObject::connect(group, &QAbstractAnimation::finished, incoming, [incoming, outgoing, area] {
        // At rest the new view draws without an effect and sits where the layout puts it.
        incoming->setGraphicsEffect(nullptr);
        outgoing->deleteLater();
        area->layout()->invalidate();
    });
    const bool moving = area->isVisible() && !motion::reduced();
    motion::start(*group, area, QAbstractAnimation::DeleteWhenStopped);
    return moving ? group : nullptr;
}

} // namespace zoetra
