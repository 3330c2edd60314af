/*
 * Shows one scene's picture from a look handed in as a whole. Presenting a look stores it,
 * switches the spinner and the shimmer, drops the kept drawing and asks for a repaint; painting
 * then reads only the stored look and the widget's size. The layout gets its height from the
 * scene's proportions, through the same fitting that later places the frame.
 */
#include "app/views/storyboard/CardPicture.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/WorkingShimmer.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {
namespace {

constexpr double pictureCorner = 14;
constexpr double badgeInset = 8;

/// The picture's outline: rounded at the top, square at the bottom.
QPainterPath topRounded(const QRectF& box)
{
    // The rounded box and a plain one starting 14 below its top overlap. Winding fill makes them a
    // union, where the default odd-even rule would leave a hole, and simplifying merges them into
    // one outline.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(box, pictureCorner, pictureCorner);
    path.addRect(box.adjusted(0, pictureCorner, 0, 0));
    return path.simplified();
}

} // namespace

CardPicture::CardPicture(QWidget* parent)
    : QWidget(parent), spinner_(new Spinner(this)), shimmer_(new WorkingShimmer(this, pictureCorner, 1))
{
    // The length is passed along because a string view need not end in a null character.
    setToolTip(QString::fromUtf8(cardLook::pictureTooltip.data(), cardLook::pictureTooltip.size()));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // No layout manages the spinner, so it gets its size here and its position on each resize.
    spinner_->resize(spinner_->sizeHint());
}

void CardPicture::present(Look look)
{
    // Compared before the move below overwrites the old look.
    const bool resized = look.sceneWidth != look_.sceneWidth || look.sceneHeight != look_.sceneHeight;
    look_ = std::move(look);
    spinner_->setVisible(look_.thumbnail.isNull());
    shimmer_->setActive(look_.working);
    // Without this, repaints under the shimmer could go on copying the previous look.
    kept_.forget();
    // The height for a width depends only on the scene's size, so other changes need no new
    // layout.
    if (resized)
        updateGeometry();
    update();
}

int CardPicture::heightForWidth(int width) const
{
    // A 1920 × 1080 scene at width 300 is 168.75 high, rounded to 169. Before the first look the
    // scene's size is 0 × 0, which gives the maximum of 220.
    return static_cast<int>(std::round(cardLook::pictureHeight(look_.sceneWidth, look_.sceneHeight, width)));
}

void CardPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    spinner_->move(rect().center() - QPoint(spinner_->width() / 2, spinner_->height() / 2));
}

void CardPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit openRequested();
}

void CardPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Its working light repaints it on every frame: it copies what it drew before.
    kept_.paintKeptWhile(shimmer_->isVisible(), painter, event->rect(), *this,
                         [this](QPainter& drawer) { paintWhole(drawer); });
}

void CardPicture::paintWhole(QPainter& painter)
{
    const QPainterPath shape = topRounded(rect());
    // Intersecting keeps a clip the painter already has, so drawing stays within both.
    painter.setClipPath(shape, Qt::IntersectClip);
    paintPicture(painter);
    paintBadge(painter);
}

void CardPicture::paintPicture(QPainter& painter)
{
    const QRectF area(rect());
    // This faint wash stays visible beside a frame narrower than the widget.
    painter.fillRect(area, brand::withOpacity(Qt::black, 0.04));
    const QRectF frame = cardLook::frameBox(look_.sceneWidth, look_.sceneHeight, area);
    painter.fillRect(frame, look_.background);
    if (!look_.thumbnail.isNull()) {
        // The thumbnail keeps its own proportions, which may differ from the scene's: a square one
        // in a 300 × 168.75 frame becomes 168.75 square, with the background showing at its sides.
        const QSizeF fitted = QSizeF(look_.thumbnail.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        thumbnail_.draw(painter, target, look_.thumbnail);
    }
}

void CardPicture::paintBadge(QPainter& painter) const
{
    if (look_.badge == cardLook::Badge::none)
        return;
    const bool animating = look_.badge == cardLook::Badge::animating;
    const QString label = animating ? QStringLiteral("Animating") : QStringLiteral("Changed");
    const QString symbol = animating ? QStringLiteral("sparkles") : QStringLiteral("pencil");
    const QColor ink = animating ? semantic::primaryText() : QColor(Qt::white);
    const QColor fill = animating ? semantic::regularMaterial() : semantic::orange();

    const QFont font = brand::systemFont(10.5, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double iconSide = metrics.ascent();
    const double spacing = 4;
    // Width is padding, icon, gap, label, padding: an icon of 10 and a label of 50 give 8 + 10 + 4
    // + 50 + 8 = 80.
    const QSizeF size(8 + iconSide + spacing + metrics.horizontalAdvance(label) + 8, 4 + metrics.height() + 4);
    // Placed from the right edge, so a longer label grows the capsule leftwards.
    const QRectF capsule(width() - badgeInset - size.width(), badgeInset, size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const QRectF icon(capsule.left() + 8, capsule.center().y() - iconSide / 2, iconSide, iconSide);
    symbols::paint(painter, icon, symbol, ink);
    painter.setFont(font);
    // The capsule was drawn without a pen, and text needs one to show.
    painter.setPen(ink);
    // This box runs past the capsule's right end, which is harmless as the label is left-aligned
    // and the capsule was measured to hold it.
    painter.drawText(QRectF(icon.right() + spacing, capsule.top(), capsule.width(), capsule.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace zoetra
