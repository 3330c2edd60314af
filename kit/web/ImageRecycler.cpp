/*
 * Keeps a last-in, first-out stack of images under one mutex.
 */
#include "kit/web/ImageRecycler.hpp"

namespace zoetra {

QImage ImageRecycler::take()
{
    std::lock_guard lock(mutex_);
    if (kept_.empty())
        return {};
    QImage image = std::move(kept_.back());
    kept_.pop_back();
    return image;
}

void ImageRecycler::giveBack(QImage image)
{
    // The caller must move its image in: a copy it still holds makes this one shared.
    if (image.isNull() || !image.isDetached())
        return;
    std::lock_guard lock(mutex_);
    if (kept_.size() < capacity_)
        kept_.push_back(std::move(image));
}

} // namespace zoetra
