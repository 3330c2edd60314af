#pragma once

#include "app/views/kit/Card.hpp"

class QTextEdit;

namespace zoetra {

class Button;

/// The opaque card over a scene that does not render: the title "This scene doesn't
/// render", the error text in a selectable fixed-width block (scrolling past
/// 180 points), and "Fix it" when an agent can repair it.
///
///   auto* card = new ErrorCard;
///   card->show(message, /*canFix*/ true);
///   connect(card, &ErrorCard::fixRequested, [&] { model.turns().fixErrors(sceneId); });
class ErrorCard : public Card {
    Q_OBJECT
public:
    static constexpr const char* title = "This scene doesn't render";
    static constexpr int maxWidth = 560;

    explicit ErrorCard(QWidget* parent = nullptr);

    void present(const QString& message, bool canFix);
    QString message() const;
    bool canFix() const;

signals:
    void fixRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitMessage();

    QTextEdit* message_;
    Button* fix_;
};

} // namespace zoetra
