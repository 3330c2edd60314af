#include "app/views/stage/StatusCapsule.hpp"

#include "app/views/kit/ModelWorkingStatus.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SoftShadow.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

/// Room for the shadow around the capsule, and the capsule's distance from the parent's edges.
constexpr int shadowRoom = 12;
constexpr int inset = 14;

} // namespace

StatusCapsule::StatusCapsule(const Conversation& conversation, const OpenProject& openProject,
                             const Generation& generation, QWidget* parent)
    : QWidget(parent),
      status_(new ModelWorkingStatus(conversation, openProject, generation, "project", true))
{
    setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(shadowRoom + 14, shadowRoom + 8, shadowRoom + 14, shadowRoom + 8);
    layout->addWidget(status_);
    parent->installEventFilter(this);
    motion_.setDuration(300);
    motion_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&motion_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { follow(value.toDouble()); });
    // A motion whose start and end are equal never reports a value: its end settles the capsule.
    connect(&motion_, &QVariantAnimation::finished, this, [this] { follow(motion_.endValue().toDouble()); });
    hide();
}

void StatusCapsule::present(bool shown, const std::string& scopeKey)
{
    // A capsule on its way out keeps the words it had while it fades.
    if (shown && status_->scopeKey() != scopeKey)
        status_->setScopeKey(scopeKey);
    if (shown == shown_)
        return;
    shown_ = shown;
    motion::run(motion_, presence_, shown ? 1.0 : 0.0, this);
    if (shown) {
        show();
        raise();
    }
}

void StatusCapsule::follow(double presence)
{
    presence_ = presence;
    setVisible(presence_ > 0);
    place();
    update();
}

void StatusCapsule::place()
{
    const QSize size = sizeHint();
    const QRect parentRect = parentWidget()->rect();
    const int restingTop = parentRect.bottom() + 1 - inset - size.height() + shadowRoom;
    const int hiddenTop = parentRect.bottom() + 1;
    const int top = static_cast<int>(hiddenTop + (restingTop - hiddenTop) * presence_);
    setGeometry((parentRect.width() - size.width()) / 2, top, size.width(), size.height());
}

bool StatusCapsule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return false;
}

void StatusCapsule::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setOpacity(presence_);
    // The preview's working light beneath repaints the capsule on every frame: it copies what it drew before.
    kept_.paint(painter, event->rect(), *this, [this](QPainter& drawer) { paintCapsule(drawer); });
}

void StatusCapsule::paintCapsule(QPainter& painter) const
{
    const QRectF capsule = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    const double radius = capsule.height() / 2;
    paintSoftShadow(painter, capsule, radius, 0.12, 10, QPointF(0, 3));
    QPainterPath face;
    face.addRoundedRect(capsule, radius, radius);
    painter.fillPath(face, semantic::regularMaterial());
}

} // namespace zoetra
