#pragma once

#include "app/views/kit/Card.hpp"

class QLabel;

namespace zoetra {

/// The note at the top of the chat (the agent is being looked for, is
/// missing, or the chat is empty): the brand mark beside the text on a
/// light stone card.
class NoticeCard : public Card {
    Q_OBJECT
public:
    explicit NoticeCard(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    QLabel* text_;
};

} // namespace zoetra
