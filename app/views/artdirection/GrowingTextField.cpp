/*
 * Lays the text out a second time, apart from the widget's own drawing, to learn how many lines it
 * takes, and turns that count into the height the layout is asked for. Two texts are kept apart:
 * the one on screen and value_, the last one given from outside. setValue stores the latter and
 * shows it at once only without focus; otherwise focusOutEvent does so later. Typing does not
 * change value_, so the owner has to hand each edit back through setValue, or leaving the field
 * brings the older text back.
 */
#include "app/views/artdirection/GrowingTextField.hpp"

#include "app/views/kit/SemanticColors.hpp"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zoetra {

GrowingTextField::GrowingTextField(const QString& placeholder, const QFont& font, int minimumLines, int maximumLines,
                                   QWidget* parent)
    : QPlainTextEdit(parent), minimumLines_(minimumLines), maximumLines_(maximumLines)
{
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(0);
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    // A scroll bar would narrow the text and so change the lines it is measured by.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, semantic::primaryText());
    colours.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    setPalette(colours);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Runs for shown values as well as typed ones, since either can change the number of
        // lines.
        updateGeometry();
        if (!showing_)
            emit edited(toPlainText());
    });
}

void GrowingTextField::setValue(const QString& value)
{
    value_ = value;
    if (!hasFocus())
        showValue();
}

void GrowingTextField::setTextColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

void GrowingTextField::showValue()
{
    // Equal text is left alone, because setPlainText would reset the cursor and the undo history.
    if (toPlainText() == value_)
        return;
    // textChanged fires inside setPlainText, so the flag around it is enough to keep a shown value
    // from being reported as an edit.
    showing_ = true;
    setPlainText(value_);
    showing_ = false;
}

void GrowingTextField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    showValue();
}

void GrowingTextField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width can wrap the text differently, so the height is asked for again.
    updateGeometry();
}

int GrowingTextField::wrappedLines(int width) const
{
    const QFontMetricsF metrics(font());
    // The width is kept at 1 or more, so a very narrow field still gives a valid line width.
    const double available = std::max(1.0, width - 2.0 * document()->documentMargin() - 4);
    int lines = 0;
    // Each block is one paragraph; an empty one still yields one line, so blank lines count.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(available);
            ++lines;
        }
        layout.endLayout();
    }
    return std::max(lines, 1);
}

int GrowingTextField::shownLines(int width) const
{
    // Needs minimumLines_ to be no more than maximumLines_. With 2 and 6, one line gives 2 and
    // nine give 6.
    return std::clamp(wrappedLines(width), minimumLines_, maximumLines_);
}

int GrowingTextField::heightForWidth(int width) const
{
    const double line = QFontMetricsF(font()).lineSpacing();
    // Rounded up so the last line is not cut: two lines of 16.5 with no margins give 33 + 6 = 39.
    return static_cast<int>(std::ceil(shownLines(width) * line + 2 * document()->documentMargin() +
                                      contentsMargins().top() + contentsMargins().bottom() + 6));
}

QSize GrowingTextField::sizeHint() const
{
    const int width = std::max(this->width(), 120);
    return {width, heightForWidth(width)};
}

QSize GrowingTextField::minimumSizeHint() const { return {40, heightForWidth(std::max(width(), 40))}; }

} // namespace zoetra
