#include "app/views/kit/Field.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

constexpr int fieldInset = 7;

/// A see-through base and the primary text colour.
void clearBackground(QWidget& editor)
{
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, semantic::primaryText());
    editor.setPalette(palette);
    editor.setAutoFillBackground(false);
}

} // namespace

Field::Field(int height, QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(fieldInset, 0, fieldInset, 0);
    row_->setSpacing(7);
    setMinimumHeight(height);
    setAttribute(Qt::WA_Hover);
}

QLineEdit* Field::plain(QLineEdit* editor)
{
    editor->setFrame(false);
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    clearBackground(*editor);
    // A style sheet set on an enclosing view replaces a line edit's palette
    // and paints its base white; a rule of its own keeps the well showing.
    editor->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return editor;
}

QAbstractScrollArea* Field::plain(QAbstractScrollArea* editor)
{
    editor->setFrameShape(QFrame::NoFrame);
    clearBackground(*editor);
    editor->viewport()->setAutoFillBackground(false);
    return editor;
}

void Field::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(well, brand::withOpacity(Qt::black, hovering_ ? hoverOpacity : opacity));
}

void Field::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QWidget::enterEvent(event);
}

void Field::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace zoetra
