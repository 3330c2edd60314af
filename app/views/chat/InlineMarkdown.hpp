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
// The conversion takes time in proportion to the text's length, whatever it
// holds, and may run on any thread.
//
//   label->setTextFormat(Qt::RichText);
//   label->setText(inlineMarkdown::html(QString::fromStdString(item.text)));
namespace zoetra::inlineMarkdown {

QString html(const QString& text);

/// How a text is styled for the screen: converted right away, converted on a
/// worker (the plain text shows until then), or not at all, since a label
/// lays out long rich text far slower than plain text.
enum class Styling { atOnce, onWorker, none };

/// Texts up to 8,000 characters are styled at once, up to 32,000 on a worker;
/// longer ones show as plain text.
Styling stylingFor(qsizetype length);

} // namespace zoetra::inlineMarkdown
