/*
 * Joins a band along the box's sides with four corner squares, then clips the result to the box,
 * since the squares can reach past a small one.
 */
#include "app/views/kit/RoundedEdges.hpp"

#include <cmath>

namespace zoetra {

QRegion roundedEdges(const QRect& box, double radius, int depth)
{
    const int side = static_cast<int>(std::ceil(radius));
    const QSize square(side, side);
    QRegion edges = QRegion(box).subtracted(box.adjusted(depth, depth, -depth, -depth));
    edges += QRect(box.topLeft(), square);
    // `topRight` is the last pixel inside, so a square of 8 starts 7 before it.
    edges += QRect(box.topRight() - QPoint(side - 1, 0), square);
    edges += QRect(box.bottomLeft() - QPoint(0, side - 1), square);
    edges += QRect(box.bottomRight() - QPoint(side - 1, side - 1), square);
    return edges & box;
}

} // namespace zoetra
