#include "app/views/kit/SegmentedControl.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SegmentedControlAccessible.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

constexpr double segmentInset = 2;
constexpr double segmentPadding = 10;
constexpr double segmentHeight = 24;

QFont segmentFont() { return brand::systemFont(12, QFont::Medium); }

} // namespace

SegmentedControl::SegmentedControl(QStringList titles, QWidget* parent) : QWidget(parent), titles_(std::move(titles))
{
    // Tab gives it the keyboard; a click leaves the focus where it is, so
    // that the canvas keys go on working after a click on a segment.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    describeSegmentedControls();
    setAccessibleName(titles_.join(QStringLiteral(" / ")));
}

std::vector<QRectF> SegmentedControl::segmentBoxes(int count, const QSizeF& size)
{
    std::vector<QRectF> boxes;
    if (count <= 0)
        return boxes;
    const double width = (size.width() - 2 * segmentInset) / count;
    for (int index = 0; index < count; ++index)
        boxes.emplace_back(segmentInset + index * width, segmentInset, width, size.height() - 2 * segmentInset);
    return boxes;
}

int SegmentedControl::segmentAt(const std::vector<QRectF>& boxes, double x)
{
    for (size_t index = 0; index < boxes.size(); ++index)
        if (x >= boxes[index].left() && x < boxes[index].right())
            return static_cast<int>(index);
    return -1;
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= titles_.size() || index == current_)
        return;
    current_ = index;
    update();
    QAccessibleEvent chosen(this, hasFocus() ? QAccessible::Focus : QAccessible::Selection);
    chosen.setChild(index);
    QAccessible::updateAccessibility(&chosen);
    emit currentIndexChanged(index);
}

void SegmentedControl::clearChoice()
{
    current_ = -1;
    update();
}

void SegmentedControl::setOnDarkSurface(bool dark)
{
    onDark_ = dark;
    update();
}

QSize SegmentedControl::sizeHint() const
{
    const QFontMetricsF metrics(segmentFont());
    double widest = 0;
    for (const QString& title : titles_)
        widest = std::max(widest, metrics.horizontalAdvance(title));
    const double width = titles_.size() * (widest + 2 * segmentPadding) + 2 * segmentInset;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(segmentHeight)};
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(track, onDark_ ? brand::withOpacity(Qt::white, 0.08) : brand::withOpacity(Qt::black, 0.06));
    const auto boxes = segmentBoxes(static_cast<int>(titles_.size()), size());
    painter.setFont(segmentFont());
    for (size_t index = 0; index < boxes.size(); ++index) {
        const bool chosen = static_cast<int>(index) == current_;
        if (chosen) {
            QPainterPath raised;
            raised.addRoundedRect(boxes[index], 5, 5);
            painter.fillPath(raised.translated(0, 0.5), brand::withOpacity(Qt::black, 0.12));
            painter.fillPath(raised, onDark_ ? brand::withOpacity(Qt::white, 0.22) : QColor(Qt::white));
        }
        if (onDark_)
            painter.setPen(brand::withOpacity(Qt::white, chosen ? 1.0 : 0.6));
        else
            painter.setPen(chosen ? semantic::primaryText() : semantic::secondaryText());
        painter.drawText(boxes[index], Qt::AlignCenter, titles_[static_cast<qsizetype>(index)]);
    }
    if (hasFocus()) {
        painter.setPen(QPen(brand::withOpacity(semantic::accent(), 0.5), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    const int index = segmentAt(segmentBoxes(static_cast<int>(titles_.size()), size()), event->position().x());
    if (index >= 0)
        setCurrentIndex(index);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        setCurrentIndex(current_ - 1);
    else if (event->key() == Qt::Key_Right)
        setCurrentIndex(current_ + 1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace zoetra
