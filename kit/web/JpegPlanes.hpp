#pragma once

#include <QImage>
#include <QSize>

namespace zoetra {

/// The samples of a JPEG with 4:2:0 chroma as the file holds them, before any
/// conversion to colour: Y′, Cb and Cr in full range on the BT.601 matrix
/// (JFIF), chroma at half the width and half the height. An encoder that takes
/// 4:2:0 frames converts them in one step instead of going through RGB.
///
/// The samples lie in one 8-bit image (so that an image recycler can hand the
/// memory on) `width` wide and `height` × 3/2 high: the luma rows, then one row
/// per chroma row, Cb in its left half and Cr in its right half. Width and
/// height are even.
struct JpegPlanes {
    QImage samples;

    /// The samples' image for a frame of `pixels` (even width and height).
    static QSize storageSize(QSize pixels) { return {pixels.width(), pixels.height() * 3 / 2}; }

    int width() const { return samples.width(); }
    int height() const { return samples.height() * 2 / 3; }
    qsizetype stride() const { return samples.bytesPerLine(); }
    const uchar* luma() const { return samples.constBits(); }
    const uchar* blueDifference() const { return samples.constScanLine(height()); }
    const uchar* redDifference() const { return samples.constScanLine(height()) + width() / 2; }
};

} // namespace zoetra
