#pragma once

#include <QWidget>

namespace zoetra {

/// The accent capsule, 3 wide and 72 high, that marks where a dragged scene
/// card would land: in the gap before the card it is dragged over, level with
/// the card pictures. It takes no clicks.
class DropMarker : public QWidget {
    Q_OBJECT
public:
    static constexpr int markerWidth = 3;
    static constexpr int markerHeight = 72;

    explicit DropMarker(QWidget* parent = nullptr);

    /// Its place for a card at `card` (in the same parent): 8 left of the
    /// card's leading edge, centred 9 above the card's middle.
    static QRect placeFor(const QRect& card);
    void showAt(const QRect& card);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
