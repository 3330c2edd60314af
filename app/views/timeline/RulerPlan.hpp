#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zoetra {

/// What the time ruler above the layer rows draws, in the ruler's own
/// coordinates: the track is `size.width()` wide, time 0 at its left edge and
/// the scene's end at its right edge. Nothing at all without a scene or for a
/// scene without length. Colours are the primary colour (ticks) and the accent
/// colour (cues, head) at the opacities given.
struct RulerPlan {
    struct Tick {
        QRectF box;
        double opacity; ///< 0.35 for a bar's first beat, 0.16 for any other
        friend bool operator==(const Tick&, const Tick&) = default;
    };
    /// A second label, drawn with its leading edge at `x` and centred on y = 8.
    struct Label {
        QString text;
        double x;
        friend bool operator==(const Label&, const Label&) = default;
    };
    /// A cue: its name on a pill (accent at 12 %) and a line (accent at 70 %)
    /// down to the bottom; the name's leading edge at `nameX`, centred on y = 18.5.
    struct Cue {
        QString name;
        QRectF pill;
        QRectF line;
        double nameX;
        friend bool operator==(const Cue&, const Cue&) = default;
    };
    /// The width of a cue's name as drawn.
    using MeasureName = std::function<double(const QString& name)>;

    static constexpr double labelCentreY = 8;
    static constexpr double cueNameCentreY = 18.5;
    static constexpr double cornerRadius = 3;

    static RulerPlan of(const ResolvedScene* scene, double playhead, QSizeF size, const MeasureName& measure);
    /// The playhead's head alone, for a repaint of only what a playhead tick moves.
    static std::optional<QRectF> head(const ResolvedScene* scene, double playhead, QSizeF size);
    /// The seconds between second labels for a scene `duration` long: 2 above 16 s, 1 above 4 s, else 0.5.
    static double labelStep(double duration);
    /// The scene time under `x` of a press or drag on a ruler `width` wide,
    /// clamped to the scene; none without a scene, length or width.
    static std::optional<double> scrubTime(const ResolvedScene* scene, double x, double width);

    std::vector<Tick> ticks;
    std::vector<Label> labels;
    std::vector<Cue> cues;
    std::optional<QRectF> playheadHead;
};

} // namespace zoetra
