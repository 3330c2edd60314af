#pragma once

#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The geometry of the whole-video timeline: every scene as a block at its
/// place and length in the video (at least 4 wide), a mark over every
/// transition's overlap (at least 6 wide), the playhead, the ruler of seconds,
/// and the time under a press. All from the video's length d (1 without a
/// video, never below 0.001), in the strip's or ruler's own coordinates.
struct VideoTimelinePlan {
    static constexpr double stripHeight = 84;
    static constexpr double blockTop = 10;
    static constexpr double blockHeight = 64;
    /// Blocks this wide or narrower show no name.
    static constexpr double nameMinimumWidth = 60;

    struct Block {
        std::string sceneId;
        QRectF box;
        friend bool operator==(const Block&, const Block&) = default;
    };
    struct Mark {
        std::string type;
        QRectF box;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    /// A second on the ruler: its tick, and its label ("5s") with the leading edge at `labelX`, centred on y = 9.
    struct Tick {
        QRectF box;
        QString label;
        double labelX;
        friend bool operator==(const Tick&, const Tick&) = default;
    };

    /// d: the video's length, 1 without a video, at least 0.001.
    static double length(const std::optional<ResolvedVideo>& video);
    /// "%lld scenes · %.2fs".
    static QString caption(std::size_t sceneCount, double length);

    /// The strip `width` wide for the scenes of a video `length` long, the playhead at `videoTime`.
    static VideoTimelinePlan of(const std::vector<ResolvedScene>& scenes, double length, double videoTime,
                                  double width);
    /// The scene of the topmost block under `point` (a later block lies over an earlier one); none between blocks.
    std::optional<std::string> blockAt(QPointF point) const;

    /// The time under `x` of a press on a strip or ruler `width` wide: d · x / w clamped to the video.
    static double scrubTime(double x, double width, double length);

    /// Seconds between ruler ticks: 5 above 40 s, 2 above 12 s, else 1.
    static double rulerStep(double length);
    static std::vector<Tick> rulerTicks(double length, QSizeF size);
    /// The playhead's head on the ruler (corner radius 3).
    static QRectF rulerHead(double time, double length, QSizeF size);

    std::vector<Block> blocks;
    std::vector<Mark> marks;
    QRectF playhead;
};

} // namespace zoetra
