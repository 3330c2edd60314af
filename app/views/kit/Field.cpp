#include "app/views/kit/Field.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace zoetra {
namespace {

/// A see-through base, the look's text colour and its selection colours.
void clearBackground(QWidget& editor, const Field::Look& look)
{
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, look.text);
    if (look.placeholder.isValid())
        palette.setColor(QPalette::PlaceholderText, look.placeholder);
    if (look.selection.isValid())
        palette.setColor(QPalette::Highlight, look.selection);
    if (look.selectedText.isValid())
        palette.setColor(QPalette::HighlightedText, look.selectedText);
    editor.setPalette(palette);
    editor.setAutoFillBackground(false);
}

} // namespace

Field::Look Field::light()
{
    return {.well = brand::withOpacity(Qt::black, opacity),
            .hoverWell = brand::withOpacity(Qt::black, hoverOpacity),
            .text = semantic::primaryText(),
            .insets = QMargins(7, 0, 7, 0)};
}

Field::Look Field::dark()
{
    return {.well = QColor(255, 255, 255, 15),
            .hoverWell = QColor(255, 255, 255, 15),
            .border = QColor(255, 255, 255, 40),
            .focusBorder = brand::lime(),
            .text = Qt::white,
            .placeholder = brand::withOpacity(Qt::white, 0.5),
            .selection = brand::lime(),
            .selectedText = brand::ink(),
            .insets = QMargins(9, 5, 9, 5)};
}

Field::Field(int height, QWidget* parent) : Field(height, light(), parent) {}

Field::Field(int height, const Look& look, QWidget* parent) : QWidget(parent), look_(look), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(look_.insets);
    row_->setSpacing(7);
    setMinimumHeight(height);
    setAttribute(Qt::WA_Hover);
    if (look_.focusBorder.isValid())
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
            if (isAncestorOf(before) || isAncestorOf(now))
                update();
        });
}

bool Field::holdsFocus() const { return isAncestorOf(QApplication::focusWidget()); }

QLineEdit* Field::plain(QLineEdit* editor, const Look& look)
{
    editor->setFrame(false);
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    clearBackground(*editor, look);
    // A style sheet set on an enclosing view replaces a line edit's palette
    // and paints its base white; a rule of its own keeps the well showing.
    editor->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return editor;
}

QAbstractScrollArea* Field::plain(QAbstractScrollArea* editor, const Look& look)
{
    editor->setFrameShape(QFrame::NoFrame);
    clearBackground(*editor, look);
    editor->viewport()->setAutoFillBackground(false);
    return editor;
}

void Field::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool focused = look_.focusBorder.isValid() && holdsFocus();
    Card::paint(painter, QRectF(rect()),
                {.fill = hovering_ ? look_.hoverWell : look_.well,
                 .radius = look_.radius,
                 .border = focused ? look_.focusBorder : look_.border});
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
