#pragma once

#include "kit/core/Error.hpp"

#include <QImage>

#include <string>
#include <utility>
#include <vector>

/// Image operations applied to rendered frames before an agent sees them. Every
/// image they make is 32-bit premultiplied ARGB, starting transparent.
namespace zoetra::Bitmap {

/// "Could not create image": an image could not be made or read.
class Failure : public Error {
public:
    Failure() : Error("Could not create image") {}
};

/// The frame scaled to `width` pixels at its own aspect (height rounded, halves away from zero).
QImage scaled(const QImage& image, int width);

/// Labelled frames on one sheet: `columns` cells per row, each `cellWidth` wide
/// with the first frame's aspect (height truncated), a 34-pixel label band under
/// each image and 12-pixel gutters around and between cells, on grey.
QImage contactSheet(const std::vector<std::pair<std::string, QImage>>& frames, int columns, int cellWidth);

struct Difference {
    QImage image;    ///< the first frame at 25 % opacity, differing pixels in red
    double fraction; ///< the share of differing pixels
};

/// Compares two frames at the smaller common size (larger ones scaled down): a
/// pixel differs when its largest red, green or blue difference exceeds `threshold`.
Difference difference(const QImage& first, const QImage& second, int threshold);

} // namespace zoetra::Bitmap
