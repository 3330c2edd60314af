#pragma once

#include "kit/core/chat/ChatItem.hpp"

#include <QWidget>

class QLabel;

namespace zoetra {

/// One message of the chat, drawn by its kind: the user's message as a
/// bubble on the trailing side (with the layer it was about above it), the
/// agent's prose with its inline Markdown styled, an error in red fixed-width
/// text, a status line in small grey text. A tool step draws nothing and takes
/// no room (activity rows show those). Every text is selectable; only the
/// agent's prose is read as Markdown, every other text is shown as written.
/// Long prose shows as written while a worker styles it, and very long prose
/// stays as written (`inlineMarkdown::stylingFor`).
class ChatRow : public QWidget {
    Q_OBJECT
public:
    explicit ChatRow(const ChatItem& item, QWidget* parent = nullptr);

    const ChatItem& item() const { return item_; }
    /// The label that shows the item's text; null for a tool step.
    QLabel* textLabel() const { return text_; }

private:
    void buildUserMessage();
    void buildProse();
    void showStyled(const QString& html);
    void showPlain(const QString& text);
    void buildError();
    void buildStatus();

    ChatItem item_;
    QLabel* text_ = nullptr;
};

} // namespace zoetra
