/*
 * Draws one scene of the strip and turns clicks, keys, drags and its menu into calls on playback,
 * navigation and the scene edits. Everything shown comes from `look_`, which present() replaces
 * whole, and from `lift_`, which the hover animation moves between 0 and 1. Painting goes through
 * a kept drawing, so whatever changes either value must call kept_.forget() before update(), or
 * the old card could be copied back. A press is remembered in `pressedAt_` until it turns into a
 * click or a drag, never both.
 */
#include "app/views/strip/SceneCard.hpp"

#include "app/model/EditorNavigation.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/WindowState.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SoftShadow.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/strip/SceneStripPlan.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {
namespace {

constexpr double sceneCardPictureRadius = 8;
constexpr double sceneCardBadgeInset = 8;
constexpr double sceneCardBadgeSide = 16;
constexpr int sceneCardNameGap = 6;

QFont sceneCardNameFont(bool selected) { return brand::systemFont(11, selected ? QFont::DemiBold : QFont::Medium); }
QFont sceneCardLengthFont() { return brand::systemFont(10); }
QFont sceneCardBadgeFont() { return brand::systemFont(9, QFont::Bold); }

/// The ring around the picture while the scene is selected; the card has no surface of its own.
CardLook sceneCardRingLook()
{
    return {.fill = Qt::transparent, .radius = 11, .ring = semantic::accent(), .ringWidth = 2.5};
}

/// The hairline just inside the picture's edge.
CardLook sceneCardPictureFrame()
{
    return {.fill = Qt::transparent, .radius = sceneCardPictureRadius, .border = brand::withOpacity(Qt::black, 0.08)};
}

QPainterPath sceneCardRounded(const QRectF& box, double radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

/// `image` scaled to cover `box` with its aspect ratio kept, centred (the rest cropped by the caller's clip).
QRectF sceneCardCover(const QSizeF& image, const QRectF& box)
{
    const QSizeF covered = image.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    return {box.center() - QPointF(covered.width() / 2, covered.height() / 2), covered};
}

} // namespace

SceneCard::SceneCard(const Concerns& concerns, SceneEdits& edits, std::string sceneId, QWidget* parent)
    : QWidget(parent), concerns_(concerns), edits_(edits), sceneId_(std::move(sceneId)),
      pictureArea_(new QWidget(this)), spinner_(new Spinner(pictureArea_)), shimmer_(nullptr)
{
    setAcceptDrops(true);
    setFixedSize(sizeHint());
    (new KeyboardStop(*this, QAccessible::ListItem, [this] { click(); }))->takeFocusOnClick();
    pictureArea_->setGeometry(pictureBox());
    // The area lies over the card to hold the spinner and the shimmer; presses pass through it to
    // the card.
    pictureArea_->setAttribute(Qt::WA_TransparentForMouseEvents);
    shimmer_ = new WorkingShimmer(pictureArea_, sceneCardPictureRadius, 1);
    spinner_->resize(spinner_->sizeHint());
    // QRect::center() falls half a pixel short for even sides: a side of 72 gives 35. The added
    // point makes it 36, so a spinner of 16 starts at 28 with 28 left after it.
    spinner_->move(pictureArea_->rect().center() - QPoint(spinner_->width() / 2, spinner_->height() / 2) +
                   QPoint(1, 1));
    auto* halfSeen = new QGraphicsOpacityEffect(spinner_);
    halfSeen->setOpacity(0.5);
    spinner_->setGraphicsEffect(halfSeen);

    liftAnimation_.setDuration(150);
    liftAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    // Each step changes how the card is drawn, so the kept drawing is dropped before the repaint.
    connect(&liftAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        lift_ = value.toDouble();
        kept_.forget();
        update();
    });
}

// Measured with the selected name's heavier font whatever the state, so selecting a scene does not
// change the card's height.
QSize SceneCard::sizeHint() const
{
    const int nameLine = static_cast<int>(std::ceil(QFontMetricsF(sceneCardNameFont(true)).height()));
    return {cardWidth, pictureHeight + 2 * ringPadding + sceneCardNameGap + nameLine};
}

// Takes over a complete new look; nothing of the old one is merged in. The spinner stands for a
// picture still to come, so it shows while there is no thumbnail and the scene is not failing.
void SceneCard::present(Look look)
{
    look_ = std::move(look);
    // A scene that fails to build or run gets no picture: its red badge says why.
    spinner_->setVisible(look_.thumbnail.isNull() && !look_.failing);
    shimmer_->setActive(look_.working);
    setAccessibleName(look_.name);
    kept_.forget();
    update();
}

// The picture alone, for the drag: the same rounded clip, background and fitting as on the card,
// without shadow, frame, ring, badge or name. Without a thumbnail it is the plain background.
QPixmap SceneCard::picture() const
{
    QPixmap pixmap(pictureWidth, pictureHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, pictureWidth, pictureHeight);
    painter.setClipPath(sceneCardRounded(box, sceneCardPictureRadius));
    painter.fillRect(box, look_.background);
    if (!look_.thumbnail.isNull())
        painter.drawImage(sceneCardCover(look_.thumbnail.size(), box), look_.thumbnail);
    return pixmap;
}

void SceneCard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A working light over the picture repaints the card on every frame: it copies what it drew before.
    kept_.paintKeptWhile(shimmer_->isVisible(), painter, event->rect(), *this,
                         [this](QPainter& drawer) { paintCard(drawer); });
}

// Paints from back to front: shadow, picture, ring, then the badge on top. The block grows around
// its own centre, hence the translation there and back. At a full lift the scale is 1.02 and the
// shadow's values go from 0.05 to 0.12 and from 2 to 6. A selected card keeps its size but its
// shadow still follows the lift. The name is painted after restore(), so it neither grows nor
// shifts.
void SceneCard::paintCard(QPainter& painter) const
{
    const QRectF block(0, 0, cardWidth, pictureHeight + 2 * ringPadding);

    painter.save();
    const double scale = look_.selected ? 1 : 1 + 0.02 * lift_;
    painter.translate(block.center());
    painter.scale(scale, scale);
    painter.translate(-block.center());
    paintSoftShadow(painter, QRectF(pictureBox()), sceneCardPictureRadius, 0.05 + 0.07 * lift_, 2 + 4 * lift_,
                    QPointF(0, 1));
    paintPicture(painter);
    Card::paint(painter, block, sceneCardRingLook(), {.selected = look_.selected});
    paintBadge(painter);
    painter.restore();
    paintNameLine(painter);
}

void SceneCard::paintPicture(QPainter& painter) const
{
    const QRectF box(pictureBox());
    painter.save();
    // Intersecting keeps a clip the painter already has, where replacing it would let the picture
    // paint outside. The restore() below lifts this clip before the frame is drawn.
    painter.setClipPath(sceneCardRounded(box, sceneCardPictureRadius), Qt::IntersectClip);
    painter.fillRect(box, look_.background);
    if (!look_.thumbnail.isNull())
        thumbnail_.draw(painter, sceneCardCover(look_.thumbnail.size(), box), look_.thumbnail);
    painter.restore();
    Card::paint(painter, box, sceneCardPictureFrame());
}

// Indices count from 0, the badge from 1. A number 5 wide needs 11 and gets the minimum of 16,
// which makes a circle; one 18 wide gets 24, a capsule with the same round ends. It paints in the
// block's scaled coordinates, so it grows with the picture.
void SceneCard::paintBadge(QPainter& painter) const
{
    const QString number = QString::number(look_.index + 1);
    const QFontMetricsF metrics(sceneCardBadgeFont());
    const double side = std::max(sceneCardBadgeSide, metrics.horizontalAdvance(number) + 6);
    const QRectF badge(sceneCardBadgeInset, sceneCardBadgeInset, side, sceneCardBadgeSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look_.failing ? semantic::red() : brand::withOpacity(Qt::black, 0.55));
    painter.drawRoundedRect(badge, sceneCardBadgeSide / 2, sceneCardBadgeSide / 2);
    painter.setFont(sceneCardBadgeFont());
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, number);
}

// The length is painted first and in full; the name gets what is left. On a line of 120 with a
// length 30 wide, the name has 88 after a gap of 2 and is cut with an ellipsis beyond that. The
// lower bound of 0 keeps a very long length from giving a negative width.
void SceneCard::paintNameLine(QPainter& painter) const
{
    const double top = pictureHeight + 2 * ringPadding + sceneCardNameGap;
    const QRectF line(ringPadding, top, pictureWidth, height() - top);
    painter.setFont(sceneCardLengthFont());
    const double lengthWidth = QFontMetricsF(sceneCardLengthFont()).horizontalAdvance(look_.length);
    painter.setPen(semantic::tertiaryText());
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, look_.length);

    const QFont nameFont = sceneCardNameFont(look_.selected);
    const double nameWidth = std::max(0.0, line.width() - lengthWidth - 2);
    painter.setFont(nameFont);
    painter.setPen(semantic::primaryText());
    const QString name = QFontMetricsF(nameFont).elidedText(look_.name, Qt::ElideRight, nameWidth);
    painter.drawText(QRectF(line.left(), line.top(), nameWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
}

void SceneCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovering_ = true;
    // Passes the lift as it is now rather than 0, since the pointer may come back while the card
    // is still sinking.
    motion::run(liftAnimation_, lift_, 1.0, this);
}

void SceneCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovering_ = false;
    motion::run(liftAnimation_, lift_, 0.0, this);
}

void SceneCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position().toPoint();
}

// A press becomes a drag only after the pointer has travelled the platform's drag distance, so a
// slightly shaky click stays a click. Move events carry no single button, hence the test on
// buttons().
void SceneCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, because exec() runs until the drop: a release arriving later
    // must not count as a click.
    pressedAt_.reset();
    startDrag();
}

void SceneCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_)
        return;
    pressedAt_.reset();
    // Letting go outside the card cancels the click.
    if (rect().contains(event->position().toPoint()))
        click();
}

// Shared by the mouse and the keyboard stop. While the whole video is previewed it seeks to the
// scene's start and leaves the selection alone; otherwise it selects the scene, unless it is the
// selected one already.
void SceneCard::click()
{
    if (concerns_.windowState.previewMode() == PreviewMode::video)
        concerns_.playback.seekVideo(look_.start);
    else if (concerns_.selection.sceneId() != sceneId_)
        concerns_.navigation.selectScene(sceneId_);
}

// The scene id travels as plain text, which is what dropEvent() on the target card reads. The card
// moves nothing itself: the target asks for the move.
void SceneCard::startDrag()
{
    auto* drag = new QDrag(this);
    auto* payload = new QMimeData;
    payload->setText(QString::fromStdString(sceneId_));
    drag->setMimeData(payload);
    drag->setPixmap(picture());
    drag->setHotSpot(QPoint(pictureWidth / 2, pictureHeight / 2));
    drag->exec(Qt::MoveAction);
}

// The actions capture copies of the id and the index and a pointer to the edits, not the card, so
// they do not depend on it if `parent` outlives it. The index is the one at the time the menu is
// made: Move Left on index 2 asks for 1, Move Right for 3. The edits have to outlive the menu.
QMenu* SceneCard::makeMenu(QWidget* parent)
{
    const sceneStripPlan::MenuEnablement enabled = sceneStripPlan::menuEnablement(look_.index, look_.sceneCount);
    auto* menu = new QMenu(parent);
    const std::string id = sceneId_;
    const long long index = look_.index;
    SceneEdits* edits = &edits_;
    menu->addAction(QStringLiteral("Duplicate"), menu, [edits, id] { edits->duplicateScene(id); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Move Left"), menu, [edits, id, index] { edits->moveScene(id, index - 1); })
        ->setEnabled(enabled.moveLeft);
    menu->addAction(QStringLiteral("Move Right"), menu, [edits, id, index] { edits->moveScene(id, index + 1); })
        ->setEnabled(enabled.moveRight);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete"), menu, [edits, id] { edits->deleteScene(id); })
        ->setEnabled(enabled.remove);
    return menu;
}

void SceneCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes; otherwise each
    // request would leave one behind under the card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Asked for by the keyboard, the menu opens under the picture, wherever the pointer is.
    const QPoint under = mapToGlobal(QPoint(pictureBox().left(), pictureBox().bottom()));
    menu->popup(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : under);
}

// Signals real changes only, so repeated calls with the same value stay silent.
void SceneCard::setDropTargeted(bool targeted)
{
    if (dropTargeted_ == targeted)
        return;
    dropTargeted_ = targeted;
    emit dropTargetChanged(targeted);
}

void SceneCard::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without text is not accepted, so Qt offers this card no drop for it. Text from
    // elsewhere still gets in here and is judged in dropEvent().
    if (!event->mimeData()->hasText())
        return;
    setDropTargeted(true);
    event->acceptProposedAction();
}

void SceneCard::dragLeaveEvent(QDragLeaveEvent*) { setDropTargeted(false); }

// Qt sends no leave event after a drop, so the target mark is cleared here first, whether or not a
// move follows. dropMove() decides from the text, this card and the current scenes; without a move
// the drop is ignored and the scenes stay as they are.
void SceneCard::dropEvent(QDropEvent* event)
{
    setDropTargeted(false);
    const QMimeData* payload = event->mimeData();
    const std::optional<QString> dropped = payload->hasText() ? std::optional(payload->text()) : std::nullopt;
    const auto move = sceneStripPlan::dropMove(dropped, sceneId_, look_.index, concerns_.openProject.scenes());
    if (!move) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    edits_.moveScene(move->sceneId, move->index);
}

} // namespace zoetra
