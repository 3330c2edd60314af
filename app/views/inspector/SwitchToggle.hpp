#pragma once

#include <QAbstractButton>

namespace zoetra {

/// A small on/off switch with its label to the right, in 11.5-point text. A
/// click flips it and emits `clicked(checked)`; `setChecked` shows a stored
/// state without emitting `clicked`.
class SwitchToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchToggle(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
