#include "app/views/storyboard/LazyCard.hpp"

#include "app/views/storyboard/CardGrid.hpp"

#include <QVBoxLayout>

namespace zoetra {

LazyCard::LazyCard(Build build, QWidget* parent) : QWidget(parent), build_(std::move(build)) {}

void LazyCard::build()
{
    if (content_)
        return;
    content_ = build_();
    // Only now a layout: until then the grid measures the place, not an empty layout.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content_);
    // Shown at once: a card left to be shown later measures nothing meanwhile,
    // which would pull the places after it into view.
    content_->show();
    updateGeometry();
}

QSize LazyCard::sizeHint() const
{
    return content_ ? QWidget::sizeHint() : QSize(static_cast<int>(cardGrid.minimumColumn), placeholderHeight);
}

bool LazyCard::hasHeightForWidth() const { return !content_ || QWidget::hasHeightForWidth(); }

int LazyCard::heightForWidth(int width) const
{
    return content_ ? QWidget::heightForWidth(width) : placeholderHeight;
}

} // namespace zoetra
