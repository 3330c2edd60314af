#pragma once

#include <QRegion>

namespace zoetra {

/// Where a rounded rectangle's edge lies within `box`: the four corner
/// squares of `radius` and a band `depth` pixels deep along the sides. A
/// widget that draws only a rounded outline or what lies outside its corners
/// is masked to it, so that a repaint of what lies beneath its middle leaves
/// it out.
QRegion roundedEdges(const QRect& box, double radius, int depth);

} // namespace zoetra
