#pragma once

#include <QFrame>
#include <QPointer>

namespace zoetra {

/// A small floating panel that opens beside the widget it belongs to, takes
/// the keyboard to its first field and closes at a click anywhere else or on
/// Escape. Put the content in it with a layout, as in any widget.
///
/// Beside a widget of the main window it is a popup window of its own, with an
/// alpha channel: on a desktop that composes windows its rounded corners show
/// what lies beneath; elsewhere it is square and paints every pixel, since
/// there an unpainted pixel shows black. In a dialog (a sheet) it is drawn
/// inside the dialog where it fits: a plain X server without a compositor
/// shows a popup window of a modal dialog black. Return pressed in it stays in it, never reaching the
/// default button of the window beneath.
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

    /// Whether it is drawn inside its anchor's window rather than as a window of its own.
    bool isInsideWindow() const { return !isWindow(); }
    /// Whether its window is made with an alpha channel, as every popover
    /// window is. It is rounded while the desktop composes (asked each time it
    /// opens, since a compositor may come and go), and square and opaque
    /// otherwise, painting every pixel itself.
    bool isTranslucent() const { return isWindow() && testAttribute(Qt::WA_TranslucentBackground); }
    /// Whether its rounded corners show what lies beneath.
    bool isRounded() const { return cornerRadius() > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Gives a window not made yet an alpha channel, and asks whether the desktop composes.
    void matchDesktop();
    /// Rounded, but square for a window whose unpainted corners would show black.
    double cornerRadius() const;
    void openAsWindow();
    void openInside(QWidget& window);
    void focusFirstField();

    /// Drawn inside a dialog, the popover belongs to the dialog, which may outlive the anchor.
    QPointer<QWidget> anchor_;
    /// Whether the desktop composed windows when it last opened.
    bool composes_ = false;
};

} // namespace zoetra
