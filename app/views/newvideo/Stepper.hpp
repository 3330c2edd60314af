#pragma once

#include "app/views/newvideo/NewVideoPlan.hpp"

#include <QWidget>

namespace zoetra {

/// A small up-and-down stepper without a label of its own: a click on its
/// upper half steps up, on its lower half down (the arrow keys too). The
/// owner keeps the value and shows it here, within its range; a screen reader
/// reads the stepper as one spin button with its name and that value.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(const QString& accessibleName, QWidget* parent = nullptr);

    /// Shows `value` within `range`; `spoken` is the value as the label beside it reads ("120 BPM").
    void setValue(double value, const newVideo::StepRange& range, const QString& spoken);
    double value() const { return value_; }
    const newVideo::StepRange& range() const { return range_; }
    const QString& spokenValue() const { return spoken_; }
    bool canStepUp() const { return value_ < range_.highest; }
    bool canStepDown() const { return value_ > range_.lowest; }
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
    double value_ = 0;
    newVideo::StepRange range_{0, 0, 1};
    QString spoken_;
};

} // namespace zoetra
