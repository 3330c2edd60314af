#pragma once

#include <QTimer>
#include <QWidget>

#include <optional>

namespace zoetra {

/// A small indeterminate progress spinner: an arc turning once a second. It
/// turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);

    bool spinning() const { return turn_.isActive(); }
    /// Draws the arc in `ink` (and its track faintly), for dark surfaces.
    void setInk(const QColor& ink);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer turn_;
    int step_ = 0;
    std::optional<QColor> ink_;
};

} // namespace zoetra
