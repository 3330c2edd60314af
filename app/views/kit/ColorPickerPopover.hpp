#pragma once

#include "app/views/kit/AnchoredPopover.hpp"

#include <QColor>

class QColorDialog;

namespace zoetra {

/// The colour picker of a colour well: Qt's colour dialog without opacity and
/// without buttons, floating beside the well. Every colour the user moves
/// through is told at once. A click elsewhere ends the pick with the colour
/// last chosen; Escape ends it as cancelled, and the owner puts back the
/// colour it had before. It deletes itself when the pick ends.
///
///   auto* picker = new ColorPickerPopover(current, well);
///   connect(picker, &ColorPickerPopover::colorChosen, this, [](const QColor& c) { ... });
///   connect(picker, &ColorPickerPopover::pickEnded, this, [](bool cancelled) { ... });
///   picker->open();
class ColorPickerPopover : public AnchoredPopover {
    Q_OBJECT
public:
    ColorPickerPopover(const QColor& start, QWidget* anchor);

    QColorDialog* dialog() const { return dialog_; }
    /// Ends the pick as Escape does.
    void cancel();

signals:
    /// The user moved to `color`.
    void colorChosen(const QColor& color);
    /// The pick is over, once; `cancelled` when Escape ended it.
    void pickEnded(bool cancelled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColorDialog* dialog_;
    bool cancelled_ = false;
    bool ended_ = false;
};

} // namespace zoetra
