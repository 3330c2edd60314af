#pragma once

#include <QAbstractButton>

namespace zoetra {

/// The small round "xmark" button in a card's corner: 20 × 20 on the
/// translucent material, tooltip "Remove". Fully drawn at opacity 1 and not
/// drawn at 0; a card fades it in while the pointer is over the card. While
/// not shown at all it lets clicks through.
class RemoveButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RemoveButton(QWidget* parent = nullptr);

    static constexpr int side = 20;

    /// 1 while the card shows it, 0 while hidden, in between while fading.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_ = 0;
};

} // namespace zoetra
