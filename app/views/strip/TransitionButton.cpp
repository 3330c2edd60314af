/*
 * Draws the round button on a cut and opens the transition picker for it. The transition itself is
 * not kept here: refresh(), for the tooltip, and paintEvent(), for the look, each read it from the
 * project by after_, the id of the scene before the cut. A click reaches toggle(), which builds
 * the popover and its picker on the first opening and reuses them later. eventFilter() watches the
 * popover so that a press on the button that closes it does not open it again.
 */
#include "app/views/strip/TransitionButton.hpp"

#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/strip/TransitionPicker.hpp"
#include "app/views/kit/TransitionStyle.hpp"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr double transitionSymbolSide = 10;

// An empty result means a plain cut; the tooltip and the painting both branch on it.
std::optional<std::string> storedTransitionType(const OpenProject& openProject, const std::string& after)
{
    const std::optional<Timeline::Transition> stored = openProject.transition(after);
    return stored ? std::optional(stored->type) : std::nullopt;
}

} // namespace

TransitionButton::TransitionButton(const OpenProject& openProject, SceneEdits& sceneEdits, std::string after,
                                   QWidget* parent)
    : QAbstractButton(parent), openProject_(openProject), sceneEdits_(sceneEdits), after_(std::move(after))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Half the diameter as corner radius makes the keyboard's ring a circle like the button.
    KeyboardStop::onButton(*this)->setCornerRadius(diameter / 2.0);
    connect(this, &QAbstractButton::clicked, this, &TransitionButton::toggle);
    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.timeline)
            refresh();
    });
    refresh();
}

void TransitionButton::setAfter(std::string after)
{
    if (after_ == after)
        return;
    after_ = std::move(after);
    // Before the first opening there is no picker to tell; toggle() hands it after_ when it makes
    // it.
    if (picker_)
        picker_->setAfter(after_);
    refresh();
}

void TransitionButton::refresh()
{
    const std::optional<std::string> type = storedTransitionType(openProject_, after_);
    setToolTip(type ? plainToolTip(QString::fromStdString(transitionStyle::name(type)) + QStringLiteral(" transition"))
                    : QStringLiteral("Cut \u2014 click to add a transition"));
    // Only schedules a repaint; paintEvent() then reads the transition again for itself.
    update();
}

bool TransitionButton::isOpen() const { return popover_ && popover_->isVisible(); }

void TransitionButton::toggle()
{
    if (isOpen()) {
        popover_->close();
        return;
    }
    // Built once. Later openings show the same picker, which is why setAfter() must pass a new id
    // on to it.
    if (!popover_) {
        popover_ = new AnchoredPopover(this);
        popover_->setContentsMargins(0, 0, 0, 0);
        auto* content = new QVBoxLayout(popover_);
        content->setContentsMargins(0, 0, 0, 0);
        picker_ = new TransitionPicker(openProject_, sceneEdits_, after_, false);
        content->addWidget(picker_);
        // Without this, eventFilter() would not see the presses that close the popover.
        popover_->installEventFilter(this);
    }
    popover_->open();
}

void TransitionButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The fill of a plain cut depends on underMouse(), so entering and leaving each need a
    // repaint.
    update();
}

void TransitionButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

bool TransitionButton::eventFilter(QObject* watched, QEvent* event)
{
    // A press outside the popover closes it, and Qt then hands that press on to
    // the widget under it. On this button that would open the popover again at
    // once, so such a press only closes it.
    if (watched == popover_ && event->type() == QEvent::MouseButtonPress) {
        const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
        // Set anew on each press: true over the button, so Qt drops the press after closing, and
        // false elsewhere, so another widget still gets it. The filter runs before the popover
        // handles the press, so the attribute is in place in time.
        popover_->setAttribute(Qt::WA_NoMouseReplay, rect().contains(mapFromGlobal(global).toPoint()));
    }
    // The press is not swallowed here; the popover still has to receive it in order to close.
    return QAbstractButton::eventFilter(watched, event);
}

void TransitionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<std::string> type = storedTransitionType(openProject_, after_);
    const QRectF circle(0, 0, diameter, diameter);
    QColor ink = semantic::secondaryText();
    if (type) {
        const QColor accent = semantic::accent();
        QLinearGradient fill(circle.topLeft(), circle.bottomLeft());
        fill.setColorAt(0, accent.lighter(115));
        fill.setColorAt(1, accent);
        painter.setBrush(fill);
        ink = Qt::white;
    } else {
        // A plain cut gets a faint black fill, 6% opaque at rest and 12% under the pointer.
        painter.setBrush(brand::withOpacity(Qt::black, underMouse() ? 0.12 : 0.06));
    }
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(circle);
    if (type && hasFocus()) {
        // The keyboard's ring, in the accent colour, would vanish on the accent fill.
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The pen is 1.5 wide and centred on an outline 2.5 inside the edge, so the ring covers
        // 1.75 to 3.25 in from it and stays within the fill.
        painter.drawEllipse(circle.adjusted(2.5, 2.5, -2.5, -2.5));
    }
    // Stepping back half the side from the centre puts the 10 by 10 symbol in the middle, whatever
    // the diameter.
    const QRectF symbol(circle.center() - QPointF(transitionSymbolSide / 2, transitionSymbolSide / 2),
                        QSizeF(transitionSymbolSide, transitionSymbolSide));
    symbols::paint(painter, symbol, QString::fromStdString(transitionStyle::icon(type)), ink);
}

} // namespace zoetra
