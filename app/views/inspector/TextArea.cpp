#include "app/views/inspector/TextArea.hpp"

#include "app/views/kit/BrandFonts.hpp"

#include <QBoxLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

constexpr int textAreaVerticalInset = 6;

} // namespace

TextArea::TextArea(const QString& text, Set set, QWidget* parent)
    : Field(textHeight, parent), text_(text), set_(std::move(set)), editor_(new QPlainTextEdit)
{
    editor_->setFont(brand::systemFont(12.5));
    editor_->setTabChangesFocus(true);
    editor_->setPlaceholderText(QStringLiteral("Text"));
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setTabChangesFocus(true);
    editor_->document()->setDocumentMargin(0);
    Field::plain(editor_);
    editor_->setPlainText(text_);
    row()->setContentsMargins(7, textAreaVerticalInset, 7, textAreaVerticalInset);
    row()->addWidget(editor_, 0, Qt::AlignVCenter);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        fitLines();
        const QString draft = editor_->toPlainText();
        if (editor_->hasFocus() && draft != text_)
            set_(draft);
    });
    fitLines();
}

void TextArea::setText(const QString& text)
{
    text_ = text;
    if (!editor_->hasFocus() && editor_->toPlainText() != text)
        editor_->setPlainText(text);
}

void TextArea::fitLines()
{
    // QPlainTextEdit lays out by line: the document's size is its count of wrapped lines.
    int lines = 0;
    for (QTextBlock block = editor_->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    const double lineHeight = QFontMetricsF(editor_->font()).lineSpacing();
    editor_->setFixedHeight(int(std::ceil(std::clamp(lines, 1, maxLines) * lineHeight)) + 2);
}

} // namespace zoetra
