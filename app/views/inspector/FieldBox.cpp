#include "app/views/inspector/FieldBox.hpp"

#include "app/views/kit/BrandColors.hpp"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

constexpr int fieldBoxInset = 7;
constexpr double fieldBoxRadius = 6;

} // namespace

FieldBox::FieldBox(int height, QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(fieldBoxInset, 0, fieldBoxInset, 0);
    row_->setSpacing(7);
    setMinimumHeight(height);
    setAttribute(Qt::WA_Hover);
}

void FieldBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), fieldBoxRadius, fieldBoxRadius);
    painter.fillPath(well, brand::withOpacity(Qt::black, hovering_ ? 0.075 : 0.05));
}

void FieldBox::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QWidget::enterEvent(event);
}

void FieldBox::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace zoetra
