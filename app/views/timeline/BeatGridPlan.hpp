#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <QRectF>

#include <vector>

namespace zoetra {

/// The beat grid behind the layer rows, over the rows' whole width and height:
/// a full-height line per beat (primary colour at 7 % on a bar's first beat,
/// 3.5 % on any other) and the separator after the name column (6 %). Nothing
/// without a scene or for a scene without length.
struct BeatGridPlan {
    struct Line {
        QRectF box;
        double opacity;
        friend bool operator==(const Line&, const Line&) = default;
    };

    static BeatGridPlan of(const ResolvedScene* scene, QSizeF size);

    std::vector<Line> beatLines;
    std::optional<Line> columnSeparator;
};

} // namespace zoetra
