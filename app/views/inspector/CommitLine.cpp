#include "app/views/inspector/CommitLine.hpp"

#include "app/views/kit/Field.hpp"

namespace zoetra {

CommitLine::CommitLine(const QFont& font, QWidget* parent) : QLineEdit(parent)
{
    setFont(font);
    Field::plain(this);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(this, &QLineEdit::textEdited, this, [this] { typing_ = edited_ = true; });
    connect(this, &QLineEdit::returnPressed, this, &CommitLine::requestCommit);
}

void CommitLine::showUnlessTyping(const QString& text)
{
    if (!typing_ && this->text() != text)
        setText(text);
}

void CommitLine::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        edited_ = false;
}

void CommitLine::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A picker or a menu opened over the window gives the focus back when it closes.
    if (event->reason() != Qt::PopupFocusReason)
        requestCommit();
}

void CommitLine::requestCommit()
{
    typing_ = false;
    if (edited_)
        emit commitRequested();
}

} // namespace zoetra
