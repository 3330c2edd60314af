#pragma once

#include <QAbstractButton>

namespace zoetra {

/// The "New scene" card at the end of the scene strip: a dashed square with a
/// plus over the words, tinted with the accent while hovered. A click adds a
/// scene after the current one (the strip connects `clicked`).
class AddSceneCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int squareSide = 72;

    explicit AddSceneCard(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace zoetra
