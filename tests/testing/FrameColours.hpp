#pragma once

#include <QImage>

#include <set>

namespace zoetra::test {

/// How many different colours a coarse 64 × 36 grid of the frame shows: a blank
/// frame shows one.
inline size_t colourCount(const QImage& frame)
{
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); y += frame.height() / 36)
        for (int x = 0; x < frame.width(); x += frame.width() / 64)
            colours.insert(frame.pixel(x, y));
    return colours.size();
}

} // namespace zoetra::test
