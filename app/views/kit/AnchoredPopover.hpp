#pragma once

#include <QFrame>

namespace zoetra {

/// A small floating panel that opens beside the widget it belongs to and
/// closes at a click anywhere else or on Escape. Put the content in it with
/// a layout, as in any widget.
///
///   auto* popover = new AnchoredPopover(versionsButton);
///   new QVBoxLayout(popover) ... ;
///   popover->open();
class AnchoredPopover : public QFrame {
    Q_OBJECT
public:
    explicit AnchoredPopover(QWidget* anchor);

    /// Room a popover keeps from its window's sides, where the window is wide enough.
    static constexpr int windowMargin = 12;

    /// Where a popover of `size` goes for an anchor at `anchor` (all in
    /// screen coordinates): centred below it, 6 apart; above it when there is
    /// no room below; moved sideways to keep `windowMargin` inside the
    /// anchor's `window` when given, and to stay within `screen`.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& screen, const QRect& window = {});

    /// The height a popover of `height` keeps beside `anchor`: all of it where
    /// it fits below or above, else the larger of the two rooms, so that no
    /// part of it opens off `screen`.
    static int fittedHeight(const QRect& anchor, int height, const QRect& screen);

    /// Shows the popover at its place beside the anchor.
    void open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* anchor_;
};

} // namespace zoetra
