#include "app/views/kit/Sheet.hpp"

#include "app/views/kit/ReadingOrder.hpp"
#include "app/views/kit/WindowPlacement.hpp"

#include <QVBoxLayout>

namespace zoetra {

Sheet::Sheet(QWidget* window) : QDialog(window)
{
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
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
    layout()->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    adjustSize();
    windowPlacement::placeOnScreen(*this, parentWidget() ? parentWidget()->window() : nullptr);
    open();
}

void Sheet::done(int result)
{
    QWidget* closing = std::exchange(content_, nullptr);
    QDialog::done(result);
    if (closing)
        closing->deleteLater();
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
