#pragma once

#include "kit/core/chat/ChatItem.hpp"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace zoetra {

/// One message of the chat, drawn by its kind: the user's message as a
/// bubble on the trailing side (with the layer it was about above it), the
/// agent's prose with its inline Markdown styled, an error in red fixed-width
/// text, a status line in small grey text. A tool step draws nothing and takes
/// no room (activity rows show those). Every text is selectable; only the
/// agent's prose is read as Markdown, every other text is shown as written.
/// Long prose shows as written while a worker styles it, and very long prose
/// stays as written (`inlineMarkdown::stylingFor`). A text longer than a page
/// (`chatTextPage`) shows its first page with "Show more" under it, which
/// adds the next. Characters that would hide or reorder text show as markers
/// (`hiddenCharacters`).
class ChatRow : public QWidget {
    Q_OBJECT
public:
    explicit ChatRow(const ChatItem& item, QWidget* parent = nullptr);

    const ChatItem& item() const { return item_; }
    /// The label that shows the item's text; null for a tool step.
    QLabel* textLabel() const { return text_; }
    /// The button under a text longer than what shows, which shows a page more.
    QAbstractButton* showMoreButton() const { return showMore_; }

private:
    /// The part of the text shown, its hidden characters marked.
    QString shownText() const;
    /// Makes the row's content for the part of the text shown.
    void build();
    void showMore();
    void buildUserMessage(const QString& text);
    void buildProse(const QString& text);
    void showStyled(const QString& html);
    void showPlain(const QString& text);
    void buildError(const QString& text);
    void buildStatus(const QString& text);

    ChatItem item_;
    std::size_t shownBytes_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    QAbstractButton* showMore_ = nullptr;
    QLabel* text_ = nullptr;
};

} // namespace zoetra
