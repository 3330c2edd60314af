#pragma once

#include <QTimer>
#include <QWidget>

namespace zoetra {

/// A small indeterminate progress spinner: an arc turning once a second. It
/// turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);

    bool spinning() const { return turn_.isActive(); }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer turn_;
    int step_ = 0;
};

} // namespace zoetra
