#include "app/views/stage/SelectionOverlay.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace zoetra {
namespace {

namespace geometry = selectionPlan;

constexpr double lineWidth = 1.5;

Qt::CursorShape cursorOver(geometry::Part part)
{
    switch (part) {
    case geometry::Part::move: return Qt::OpenHandCursor;
    case geometry::Part::knob: return Qt::PointingHandCursor;
    case geometry::Part::none: return Qt::ArrowCursor;
    default: return Qt::CrossCursor;
    }
}

bool isCorner(geometry::Part part)
{
    return std::find(geometry::corners.begin(), geometry::corners.end(), part) != geometry::corners.end();
}

} // namespace

SelectionOverlay::SelectionOverlay(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    updateMask();
}

void SelectionOverlay::present(std::optional<QRectF> rect, QSizeF stageSize, std::optional<Layer> layer)
{
    if (rect == rect_ && stageSize == stageSize_ && layer == layer_)
        return;
    rect_ = rect;
    stageSize_ = stageSize;
    layer_ = layer;
    updateMask();
    update();
}

QRectF SelectionOverlay::box() const { return rect_ ? geometry::box(*rect_, size()) : QRectF(); }

bool SelectionOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        updateMask();
    }
    return false;
}

bool SelectionOverlay::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (showsBox() && geometry::partAt(box(), help->pos()) == Part::knob)
            QToolTip::showText(help->globalPos(), QString::fromUtf8(rotateTip), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void SelectionOverlay::updateMask()
{
    // Only the parts that take the pointer (and what is drawn beside them)
    // belong to the overlay; everywhere else the page below gets the clicks.
    QRegion region;
    const auto add = [&](const QRectF& area) { region += area.adjusted(-1, -1, 1, 1).toAlignedRect(); };
    if (showsBox()) {
        const QRectF b = box();
        add(b);
        for (Part corner : geometry::corners)
            add(geometry::handleTarget(b, corner));
        add(geometry::stem(b));
        add(geometry::knob(b));
    }
    if (guides_.vertical)
        add(geometry::verticalGuide(size()));
    if (guides_.horizontal)
        add(geometry::horizontalGuide(size()));
    // An empty mask would mean no mask at all, so a bare overlay steps aside.
    setVisible(!region.isEmpty());
    if (!region.isEmpty())
        setMask(region);
}

void SelectionOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The guides are hairlines on whole pixels, crisp rather than blended over two.
    if (guides_.vertical)
        painter.fillRect(geometry::verticalGuide(size()), semantic::pink());
    if (guides_.horizontal)
        painter.fillRect(geometry::horizontalGuide(size()), semantic::pink());
    painter.setRenderHint(QPainter::Antialiasing);
    if (!showsBox())
        return;
    // Drawn on whole pixels, so that the frame's 1.5-point border keeps one
    // row of pixels in the full selection colour.
    const QRectF exact = box();
    const QRectF b(QPointF(std::round(exact.left()), std::round(exact.top())),
                   QPointF(std::round(exact.right()), std::round(exact.bottom())));
    const QColor selection = brand::selection();

    QPainterPath frame;
    frame.addRoundedRect(b.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2), 4, 4);
    painter.strokePath(frame, QPen(selection, lineWidth));

    painter.setPen(QPen(selection, lineWidth));
    painter.setBrush(Qt::white);
    for (Part corner : geometry::corners)
        painter.drawRoundedRect(geometry::handle(b, corner), 2, 2);
    painter.fillRect(geometry::stem(b), selection);
    painter.drawEllipse(geometry::knob(b));
}

void SelectionOverlay::mousePressEvent(QMouseEvent* event)
{
    const Part part = showsBox() ? geometry::partAt(box(), event->position()) : Part::none;
    if (event->button() != Qt::LeftButton || part == Part::none) {
        event->ignore();
        return;
    }
    pressed_ = part;
    pressedAt_ = event->position();
    dragging_ = false;
}

void SelectionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ == Part::none) {
        followPointer(event->position());
        return;
    }
    const QPointF travelled = event->position() - pressedAt_;
    dragging_ = dragging_ || std::hypot(travelled.x(), travelled.y()) >= 1;
    if (dragging_)
        dragChanged(event->position(), event->modifiers());
}

void SelectionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_)
        endDrag();
    pressed_ = Part::none;
    dragging_ = false;
    followPointer(event->position());
}

void SelectionOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (showsBox() && geometry::partAt(box(), event->position()) == Part::move)
        emit doubleClicked();
}

void SelectionOverlay::followPointer(QPointF location)
{
    setCursor(cursorOver(showsBox() ? geometry::partAt(box(), location) : Part::none));
}

void SelectionOverlay::dragChanged(QPointF location, Qt::KeyboardModifiers modifiers)
{
    if (!layer_)
        return;
    const double perPoint = geometry::perPoint(stageSize_.width(), width());
    const QPointF pivot = geometry::pivot(layer_->position, perPoint);
    if (pressed_ == Part::move) {
        if (!dragOrigin_)
            dragOrigin_ = layer_->position;
        const auto step = selectionDrags::move(*dragOrigin_, location - pressedAt_, perPoint, stageSize_,
                                               modifiers & Qt::ControlModifier);
        setGuides(step.guides);
        emit moved(step.position);
    } else if (isCorner(pressed_)) {
        if (!startScale_)
            startScale_ = layer_->scale;
        if (const auto scale = selectionDrags::scale(*startScale_, pressedAt_, location, pivot))
            emit scaled(*scale);
    } else if (pressed_ == Part::knob) {
        if (!startRotation_)
            startRotation_ = layer_->rotation;
        emit rotated(selectionDrags::rotation(*startRotation_, pressedAt_, location, pivot,
                                              modifiers & Qt::ShiftModifier));
    }
}

void SelectionOverlay::endDrag()
{
    dragOrigin_.reset();
    startScale_.reset();
    startRotation_.reset();
    setGuides({});
}

void SelectionOverlay::setGuides(selectionDrags::Guides guides)
{
    if (guides == guides_)
        return;
    guides_ = guides;
    updateMask();
    update();
}

} // namespace zoetra
