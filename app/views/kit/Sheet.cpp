#include "app/views/kit/Sheet.hpp"

#include "app/views/kit/ReadingOrder.hpp"
#include "app/views/kit/WindowPlacement.hpp"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zoetra {

Sheet::Sheet(QWidget* window) : QDialog(window), scroller_(new QScrollArea(this))
{
    setWindowModality(Qt::WindowModal);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidgetResizable(true);
    scroller_->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the content, not to its frame
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller_);
}

void Sheet::bind(std::function<bool()> flag, std::function<void(bool)> setFlag)
{
    flag_ = std::move(flag);
    setFlag_ = std::move(setFlag);
    follow();
}

void Sheet::follow()
{
    const bool wanted = flag_ && flag_();
    if (wanted && !content_)
        present();
    else if (!wanted && content_)
        reject();
}

void Sheet::present()
{
    if (!factory_)
        return;
    content_ = factory_();
    scroller_->setWidget(content_);
    content_->installEventFilter(this);
    setWindowTitle(content_->windowTitle());
    fit();
    windowPlacement::placeOnScreen(*this, parentWidget() ? parentWidget()->window() : nullptr);
    open();
}

void Sheet::fit()
{
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    const QSize room = shown ? shown->availableGeometry().marginsRemoved(windowPlacement::assumedFrame).size()
                             : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize least = content_->minimumSizeHint().expandedTo(content_->minimumSize());
    QSize wanted = content_->sizeHint().expandedTo(least);
    // A scroll bar beside content cut short, rather than over it. Content that
    // can be shorter than it would like (it scrolls inside) is only made so.
    if (least.height() > room.height())
        wanted.rwidth() += scroller_->verticalScrollBar()->sizeHint().width();
    setFixedSize(wanted.boundedTo(room));
    const QRect available = shown ? shown->availableGeometry() : QRect();
    if (isVisible() && shown && !available.contains(frameGeometry()))
        windowPlacement::placeOnScreen(*this, parentWidget() ? parentWidget()->window() : nullptr);
}

bool Sheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        fit();
    return QDialog::eventFilter(watched, event);
}

void Sheet::done(int result)
{
    QWidget* closing = std::exchange(content_, nullptr);
    QDialog::done(result);
    if (closing) {
        scroller_->takeWidget();
        closing->deleteLater();
    }
    if (setFlag_)
        setFlag_(false);
}

void Sheet::dismiss(QWidget* content)
{
    for (QWidget* widget = content; widget; widget = widget->parentWidget())
        if (auto* sheet = qobject_cast<Sheet*>(widget)) {
            sheet->reject();
            return;
        }
}

bool Sheet::focusNextPrevChild(bool next)
{
    return readingOrder::moveFocus(*this, {}, next) || QDialog::focusNextPrevChild(next);
}

} // namespace zoetra
