#pragma once

#include <QImage>

#include <cstddef>
#include <mutex>
#include <vector>

namespace zoetra {

/// Images handed back once used, for the next decode to write into instead of
/// fresh memory: a 1080p frame is 8 MB, and every page of new memory costs the
/// system a fault to hand out. A decoder reuses an image only when the size
/// and format match; otherwise it makes a new one as before. Safe to use from
/// any thread; keeps at most `capacity` images, for as long as it lives.
class ImageRecycler {
public:
    explicit ImageRecycler(std::size_t capacity) : capacity_(capacity) {}

    /// A kept image, or a null one when none is kept.
    QImage take();
    /// Keeps `image` unless the recycler is full or the pixels are shared
    /// elsewhere (writing into them would copy them first).
    void giveBack(QImage image);

private:
    std::mutex mutex_;
    std::vector<QImage> kept_;
    std::size_t capacity_;
};

} // namespace zoetra
