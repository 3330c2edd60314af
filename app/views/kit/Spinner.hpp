#pragma once

#include "app/views/kit/KeptDrawing.hpp"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <optional>

namespace zoetra {

/// A small indeterminate progress spinner: an arc turning once a second in
/// twelve steps, on the window's frame clock. It turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int steps = 12;

    explicit Spinner(QWidget* parent = nullptr);

    bool spinning() const;
    /// Draws the arc in `ink` (and its track faintly), for dark surfaces.
    void setInk(const QColor& ink);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void paintStep(QPainter& painter, int step) const;

    QElapsedTimer turning_;
    int step_ = 0;
    std::optional<QColor> ink_;
    std::array<KeptDrawing, steps> steps_;
};

} // namespace zoetra
