/*
 * Checks that the recycler hands back the very pixel buffers it was given, newest first, and
 * refuses images that are shared or beyond its capacity.
 */
#include "kit/web/ImageRecycler.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(ImageRecyclerTest, keepsOnlyUnsharedImagesUpToItsCapacity)
{
    ImageRecycler recycler(2);
    QImage shared = filled({4, 4}, Qt::red);
    // The copy shares its pixel data with the original, so a later write to either would have to
    // detach.
    const QImage holder = shared;
    recycler.giveBack(shared);
    EXPECT_TRUE(recycler.take().isNull()) << "a shared image was kept";

    QImage first = filled({4, 4}, Qt::red);
    const uchar* firstPixels = first.constBits();
    recycler.giveBack(std::move(first));
    recycler.giveBack(filled({4, 4}, Qt::green));
    recycler.giveBack(filled({4, 4}, Qt::blue)); // beyond the capacity
    EXPECT_EQ(recycler.take().pixelColor(0, 0), QColor(Qt::green));
    // Equal addresses prove that the buffer was reused without a copy.
    EXPECT_EQ(recycler.take().constBits(), firstPixels);
    EXPECT_TRUE(recycler.take().isNull());
}

} // namespace
} // namespace zoetra
