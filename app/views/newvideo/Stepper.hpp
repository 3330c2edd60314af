#pragma once

#include <QWidget>

namespace zoetra {

/// A small up-and-down stepper without a label of its own: a click on its
/// upper half steps up, on its lower half down (the arrow keys too). The
/// owner keeps the value and says which ways can still step.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(const QString& accessibleName, QWidget* parent = nullptr);

    void setCanStep(bool up, bool down);
    bool canStepUp() const { return canUp_; }
    bool canStepDown() const { return canDown_; }
    /// Steps as a click would: +1 up, −1 down; nothing when that way is closed.
    void step(int direction);
    QSize sizeHint() const override { return {15, 22}; }

signals:
    void stepped(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool canUp_ = true;
    bool canDown_ = true;
};

} // namespace zoetra
