#include "app/views/timeline/LayerRow.hpp"

#include "app/conversation/Conversation.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Field.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/timeline/RowToggle.hpp"
#include "app/views/timeline/TimelinePlan.hpp"
#include "app/views/timeline/TypeTile.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QLineF>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>

namespace zoetra {
namespace {

// The name column: items 8 apart, 14 in from the leading edge and 8 from the trailing one.
constexpr double layerRowLeading = 14;
constexpr double layerRowTrailing = 8;
constexpr double layerRowSpacing = 8;
constexpr double layerRowTileSize = 18;
constexpr double layerRowToggleGap = 2;
constexpr double layerRowMinimumGap = 4;
constexpr double layerRowStripeWidth = 2.5;
constexpr double layerRowBadgeSymbol = 7;
constexpr double layerRowBadgePadding = 1.5;
constexpr double layerRowBadgeShift = 4;

QColor layerRowTint(const QColor& color, double alpha)
{
    QColor tinted = color;
    tinted.setAlphaF(static_cast<float>(alpha));
    return tinted;
}

QFont layerRowNameFont(bool selected) { return brand::systemFont(12, selected ? QFont::DemiBold : QFont::Normal); }

} // namespace

LayerRow::LayerRow(const Concerns& concerns, LayerBar::PublishGuide publishGuide, QWidget* parent)
    : QWidget(parent), concerns_(concerns), lock_(new RowToggle(layerRow::lockToggle(false, false), this)),
      eye_(new RowToggle(layerRow::eyeToggle(false, false), this)),
      nameField_(new QLineEdit(this)), bar_(new LayerBar({.navigation = concerns.navigation, .layerEdits = concerns.layerEdits, .beatSnap = concerns.beatSnap}, std::move(publishGuide), this)),
      shimmer_(new WorkingShimmer(this, 0, 0.7))
{
    setFixedHeight(static_cast<int>(timelinePlan::layerRowHeight));
    setAcceptDrops(true);
    new KeyboardStop(*this, QAccessible::ListItem, [this] { selectByClick(); });
    Field::plain(nameField_);
    nameField_->setPlaceholderText(QStringLiteral("Name"));
    nameField_->setFont(brand::systemFont(12, QFont::Medium));
    nameField_->hide();
    nameField_->installEventFilter(this);
    connect(nameField_, &QLineEdit::returnPressed, this, &LayerRow::commitRename);
    connect(lock_, &QAbstractButton::clicked, this,
            [this] { concerns_.layerEdits.toggleLocked(LayerRef::of(layer_)); });
    connect(eye_, &QAbstractButton::clicked, this, [this] { concerns_.layerEdits.toggleHidden(LayerRef::of(layer_)); });
    connect(bar_, &LayerBar::clicked, this, &LayerRow::selectByClick);
    connect(&concerns.selection, &Selection::layerChanged, this, &LayerRow::refresh);
    connect(&concerns.conversation, &Conversation::workingLayersChanged, this, &LayerRow::refresh);
    hoverFade_.setDuration(120);
    hoverFade_.setEasingCurve(QEasingCurve::OutCubic);
    hoverFade_.setStartValue(0.0);
    hoverFade_.setEndValue(0.0);
    connect(&hoverFade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void LayerRow::showLayer(const ResolvedScene::Layer& layer, int stackIndex, double duration)
{
    // Every reload shows every row again; only the rows whose layer changed repaint.
    if (layer == layer_ && stackIndex == stackIndex_ && duration == duration_)
        return;
    layer_ = layer;
    stackIndex_ = stackIndex;
    duration_ = duration;
    refresh();
}

bool LayerRow::selected() const
{
    const ResolvedScene::Layer* selectedLayer = concerns_.selection.layer();
    return selectedLayer && LayerRef::of(layer_).names(*selectedLayer);
}

void LayerRow::refresh()
{
    lock_->showToggle(layerRow::lockToggle(layer_.locked, hovering_));
    eye_->showToggle(layerRow::eyeToggle(layer_.hidden, hovering_));
    bar_->showLayer(layer_, duration_, selected());
    bool working = false;
    for (const auto& [scope, layerId] : concerns_.conversation.workingLayers())
        working = working || layerId == layer_.id;
    shimmer_->setActive(working);
    setAccessibleName(QString::fromStdString(layer_.name));
    update();
}

QRectF LayerRow::nameBox() const
{
    const double left = layerRowLeading + layerRowTileSize + layerRowSpacing;
    return {left, 0, lock_->x() - layerRowMinimumGap - left, timelinePlan::layerRowHeight};
}

void LayerRow::resizeEvent(QResizeEvent*)
{
    const int toggleTop = (height() - RowToggle::side) / 2;
    const double eyeLeft = nameColumnWidth - layerRowTrailing - RowToggle::side;
    eye_->move(static_cast<int>(eyeLeft), toggleTop);
    lock_->move(static_cast<int>(eyeLeft - layerRowToggleGap - RowToggle::side), toggleTop);
    const QRectF name = nameBox();
    nameField_->setGeometry(name.adjusted(0, 5, 0, -5).toRect());
    // The bar's widget takes the lane and the trailing margin after it.
    bar_->setGeometry(static_cast<int>(nameColumnWidth), 0, std::max(width() - static_cast<int>(nameColumnWidth), 1),
                      height());
}

void LayerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isSelected = selected();
    if (isSelected)
        painter.fillRect(rect(), layerRowTint(semantic::accent(), 0.09));
    else if (const double hover = hoverFade_.currentValue().toDouble(); hover > 0)
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(0.035 * hover)));
    if (isSelected)
        painter.fillRect(QRectF(0, 0, layerRowStripeWidth, height()), semantic::accent());
    paintNameColumn(painter);
    if (dropTargeted_) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(12, 0, width() - 12, 2), 1, 1);
        painter.fillPath(capsule, semantic::accent());
    }
}

void LayerRow::paintNameColumn(QPainter& painter) const
{
    const QPointF tile(layerRowLeading, (height() - layerRowTileSize) / 2);
    painter.save();
    painter.setOpacity(layer_.hidden ? 0.45 : 1);
    TypeTile::paint(painter, tile, layer_.type, layerRowTileSize);
    painter.restore();
    if (layer_.global) {
        const double side = layerRowBadgeSymbol + 2 * layerRowBadgePadding;
        const QRectF badge(tile.x() + layerRowTileSize - side + layerRowBadgeShift,
                           tile.y() + layerRowTileSize - side + layerRowBadgeShift, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(semantic::windowBackground());
        painter.drawEllipse(badge);
        symbols::paint(painter, badge.adjusted(layerRowBadgePadding, layerRowBadgePadding, -layerRowBadgePadding,
                                               -layerRowBadgePadding),
                       QStringLiteral("rectangle.stack.fill"), semantic::secondaryText());
    }
    if (renaming_)
        return;
    const QFont font = layerRowNameFont(selected());
    const QRectF box = nameBox();
    painter.setFont(font);
    painter.setPen(layer_.hidden ? semantic::tertiaryText() : semantic::primaryText());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(QString::fromStdString(layer_.name), Qt::ElideRight,
                                                    box.width()));
}

void LayerRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void LayerRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void LayerRow::setHovering(bool hovering)
{
    hovering_ = hovering;
    motion::run(hoverFade_, hoverFade_.currentValue().toDouble(), hovering ? 1.0 : 0.0, this);
    refresh();
}

void LayerRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    press_ = event->position();
}

void LayerRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_ || press_->x() >= nameColumnWidth ||
        QLineF(*press_, event->position()).length() < QApplication::startDragDistance())
        return;
    press_.reset();
    startDrag();
}

void LayerRow::mouseReleaseEvent(QMouseEvent*)
{
    if (!press_)
        return;
    press_.reset();
    selectByClick();
}

void LayerRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->position().x() < nameColumnWidth)
        startRenaming();
}

void LayerRow::selectByClick()
{
    if (!layer_.locked)
        concerns_.navigation.select(LayerRef::of(layer_));
}

void LayerRow::startRenaming()
{
    renaming_ = true;
    nameField_->setText(QString::fromStdString(layer_.name));
    nameField_->show();
    nameField_->setFocus(Qt::OtherFocusReason);
    update();
}

void LayerRow::commitRename()
{
    if (!renaming_)
        return;
    const std::string draft = nameField_->text().toStdString();
    renaming_ = false;
    nameField_->hide();
    update();
    if (const std::optional<std::string> name = layerRow::renameCall(draft, layer_.name))
        concerns_.layerEdits.rename(LayerRef::of(layer_), *name);
}

void LayerRow::cancelRename()
{
    renaming_ = false;
    nameField_->hide();
    update();
}

bool LayerRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameField_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelRename();
        return true;
    }
    if (watched == nameField_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commitRename();
    return QWidget::eventFilter(watched, event);
}

QMenu* LayerRow::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const layerRow::MenuEntry& entry : layerRow::menu(layer_.hidden, layer_.locked, layer_.global)) {
        if (entry.dividerBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromStdString(entry.title));
        connect(action, &QAction::triggered, this, [this, command = entry.command] { run(command); });
    }
    return menu;
}

void LayerRow::run(layerRow::Command command)
{
    // Copied: the commands below reload the timing, which may replace this row's layer.
    const LayerRef id = LayerRef::of(layer_);
    switch (command) {
    case layerRow::Command::rename:
        startRenaming();
        break;
    case layerRow::Command::duplicate:
        concerns_.navigation.select(id);
        concerns_.layerEdits.duplicateSelectedLayer();
        break;
    case layerRow::Command::bringToFront:
        concerns_.layerEdits.moveLayer(id, LLONG_MAX);
        break;
    case layerRow::Command::sendToBack:
        concerns_.layerEdits.moveLayer(id, 0);
        break;
    case layerRow::Command::toggleHidden:
        concerns_.layerEdits.toggleHidden(id);
        break;
    case layerRow::Command::toggleLocked:
        concerns_.layerEdits.toggleLocked(id);
        break;
    case layerRow::Command::toggleWholeVideo:
        concerns_.layerEdits.toggleWholeVideo(id);
        break;
    case layerRow::Command::remove:
        concerns_.navigation.select(id);
        concerns_.layerEdits.deleteSelectedLayer();
        break;
    }
}

void LayerRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMimeData* LayerRow::dragData() const
{
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(layer_.id));
    data->setData(QString::fromLatin1(layerRow::wholeVideoFormat), layer_.global ? "1" : "0");
    return data;
}

QPixmap LayerRow::dragPreview() const
{
    const QFont font = brand::systemFont(12, QFont::Medium);
    const QString name = QString::fromStdString(layer_.name);
    const double tile = 16;
    const QSizeF size(10 + tile + 6 + QFontMetricsF(font).horizontalAdvance(name) + 10, 6 + tile + 6);
    const qreal ratio = devicePixelRatioF();
    QPixmap picture((size * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(QPointF(0, 0), size), size.height() / 2, size.height() / 2);
    painter.fillPath(capsule, semantic::regularMaterial());
    TypeTile::paint(painter, QPointF(10, 6), layer_.type, tile);
    painter.setFont(font);
    painter.setPen(semantic::primaryText());
    painter.drawText(QRectF(10 + tile + 6, 0, size.width(), size.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    return picture;
}

void LayerRow::startDrag()
{
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->setPixmap(dragPreview());
    drag->exec(Qt::MoveAction);
}

void LayerRow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    dropTargeted_ = true;
    update();
}

void LayerRow::dragLeaveEvent(QDragLeaveEvent*)
{
    dropTargeted_ = false;
    update();
}

void LayerRow::dropEvent(QDropEvent* event)
{
    dropTargeted_ = false;
    update();
    const QMimeData& data = *event->mimeData();
    std::optional<LayerRef> dropped;
    if (data.hasText()) {
        const QString format = QString::fromLatin1(layerRow::wholeVideoFormat);
        dropped = LayerRef(data.text().toStdString(),
                           data.hasFormat(format) ? std::optional(data.data(format) == "1") : std::nullopt);
    }
    const std::optional<LayerRef> moved = layerRow::layerToMove(dropped, LayerRef::of(layer_));
    if (!moved) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    concerns_.layerEdits.moveLayer(*moved, stackIndex_);
}

} // namespace zoetra
