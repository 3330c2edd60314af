#pragma once

#include <QLabel>

namespace zoetra {

/// A number on a 20-point dark disc (black at 75 %), in bold digits of the
/// palette's bright text (white): a card's place in its sequence.
///
///   auto* number = new NumberBadge;
///   number->setText(QString::number(index + 1));
class NumberBadge : public QLabel {
    Q_OBJECT
public:
    explicit NumberBadge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
