#include "app/views/kit/ColorPickerPopover.hpp"

#include <QColorDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace zoetra {

ColorPickerPopover::ColorPickerPopover(const QColor& start, QWidget* anchor)
    : AnchoredPopover(anchor), dialog_(new QColorDialog(start, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Embedded as a plain widget: no window of its own, no OK or Cancel.
    dialog_->setWindowFlags(Qt::Widget);
    dialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    // The dialog would hide itself on Escape; the popover ends the pick instead.
    dialog_->installEventFilter(this);
    connect(dialog_, &QColorDialog::currentColorChanged, this, &ColorPickerPopover::colorChosen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog_);
}

void ColorPickerPopover::cancel()
{
    cancelled_ = true;
    close();
}

bool ColorPickerPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dialog_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        cancel();
        return true;
    }
    return AnchoredPopover::eventFilter(watched, event);
}

void ColorPickerPopover::hideEvent(QHideEvent* event)
{
    AnchoredPopover::hideEvent(event);
    if (std::exchange(ended_, true))
        return;
    emit pickEnded(cancelled_);
}

} // namespace zoetra
