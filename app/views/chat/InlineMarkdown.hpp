#pragma once

#include <QString>

// Inline Markdown for Qt's rich-text labels, for text written by the agent.
// Every character of the text is escaped first, so the tags, images and links
// the text may hold show as the characters they are; then only the inline
// spans are styled: **strong** (or __strong__), *emphasis* (or _emphasis_,
// never inside a word such as snake_case), `code`, and [links](https://…)
// to web or mail addresses. A backslash before a punctuation mark keeps the
// mark as it is. Line breaks and runs of spaces stay as written.
//
//   label->setTextFormat(Qt::RichText);
//   label->setText(inlineMarkdown::html(QString::fromStdString(item.text)));
namespace zoetra::inlineMarkdown {

QString html(const QString& text);

} // namespace zoetra::inlineMarkdown
