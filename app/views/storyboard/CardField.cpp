#include "app/views/storyboard/CardField.hpp"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace zoetra {

CardField::CardField(const QString& placeholder, const QFont& font, CardDraft::Blank blank, QWidget* parent)
    : QTextEdit(parent), draft_(blank)
{
    setAcceptRichText(false);
    setFont(font);
    document()->setDefaultFont(font);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    // Only a click focuses a card text: a field the window focused by itself
    // would hold its text back from the agent's rewrites.
    setFocusPolicy(Qt::ClickFocus);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QTextEdit::textChanged, this, [this] {
        draft_.edit(toPlainText());
        updateGeometry();
    });
}

void CardField::setStored(const QString& text)
{
    draft_.show(text, hasFocus());
    showDraft();
}

void CardField::finishEditing()
{
    const std::optional<QString> text = draft_.finish();
    if (text) {
        const QString before = draft_.text();
        emit commitRequested(*text);
        draft_.committed(before);
    }
    showDraft();
}

void CardField::showDraft()
{
    if (toPlainText() != draft_.draft())
        setPlainText(draft_.draft());
}

void CardField::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers().testFlag(Qt::AltModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (isReturn) {
        finishEditing();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CardField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    finishEditing();
}

void CardField::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    updateGeometry();
}

int CardField::heightForWidth(int width) const
{
    // Measures a copy, so that the field's own layout is left as it is.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(std::max(width, 1));
    const double line = QFontMetricsF(font()).lineSpacing();
    const double height = std::clamp(copy->documentLayout()->documentSize().height(), line, line * maxLines);
    return static_cast<int>(std::ceil(height));
}

QSize CardField::sizeHint() const
{
    const int width = std::max(viewport()->width(), 100);
    return {width, heightForWidth(width)};
}

QSize CardField::minimumSizeHint() const { return {40, heightForWidth(std::max(width(), 40))}; }

} // namespace zoetra
