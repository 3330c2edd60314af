#include "app/views/kit/DraftField.hpp"

namespace zoetra {

DraftField::DraftField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &DraftField::draftEdited);
}

void DraftField::setValue(const QString& value)
{
    value_ = value;
    if (!hasFocus() && text() != value)
        setText(value);
}

void DraftField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (text() != value_)
        setText(value_);
}

} // namespace zoetra
