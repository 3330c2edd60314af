/*
 * Turns a left-button drag into `heightDragged` signals and leaves applying the height to whoever
 * listens. The press stores the pointer's position, the first real movement reads the panel's
 * height once, and the release clears both for the next drag.
 */
#include "app/views/timeline/ResizeHandle.hpp"

#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/timeline/PanelHeight.hpp"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace zoetra {

ResizeHandle::ResizeHandle(std::function<double()> height, QWidget* parent)
    : QWidget(parent), height_(std::move(height))
{
    setFixedHeight(5);
    setCursor(Qt::SizeVerCursor);
    // The separator along the top; the handle's whole height takes the drag.
    QFrame* line = separatorLine(QFrame::HLine);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(line);
    column->addStretch();
}

void ResizeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->scenePosition();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_)
        return;
    const QPointF translation = event->scenePosition() - *pressedAt_;
    if (!start_) {
        // A press that barely moves reports no height; once `start_` is set, returning to the
        // starting point still reports.
        if (translation.manhattanLength() < 1)
            return;
        start_ = height_();
    }
    // Uses the whole movement since the press, not the last step, so overshooting a limit adds up
    // no error: from 236, 400 up gives 520, and coming back to 100 up gives 336.
    emit heightDragged(panelHeight::dragged(*start_, translation.y()));
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_.reset();
    start_.reset();
}

} // namespace zoetra
