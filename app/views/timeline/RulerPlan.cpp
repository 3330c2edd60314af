/*
 * Computes what the time ruler draws and, in the other direction, the scene time under a pointer.
 * `of` gathers beat ticks, second labels, cue marks and the playhead's head, all placed through
 * the same time-to-x mapping so that they line up. The private helpers take a scene with a
 * positive duration for granted; the public functions check that with `hasAxis` first.
 */
#include "app/views/timeline/RulerPlan.hpp"

#include "app/views/timeline/BarBeats.hpp"
#include "app/views/timeline/TimelinePlan.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

bool hasAxis(const ResolvedScene* scene) { return scene && scene->duration > 0; }

std::vector<RulerPlan::Tick> beatTicks(const ResolvedScene& scene, QSizeF size)
{
    const BarBeats bars(scene.downbeats);
    std::vector<RulerPlan::Tick> ticks;
    ticks.reserve(scene.beats.size());
    for (double beat : scene.beats) {
        const double x = *timelinePlan::xInTrack(beat, scene.duration, size.width());
        const bool bar = bars.contains(beat);
        const double height = bar ? 9 : 5;
        // Ticks stand on the ruler's bottom edge and grow upwards, 9 points for a bar's first beat
        // and 5 for the others.
        ticks.push_back({QRectF(x - 0.5, size.height() - height, 1, height), bar ? 0.35 : 0.16});
    }
    return ticks;
}

/// "0.0s", "0.5s", … for the half-second step; "0s", "2s", … for the others.
/// Built from whole halves, so no number passes through the process locale.
QString labelText(long long halves, bool halfSteps)
{
    // Three halves give "1.5s": the division yields 1 and the remainder picks the ending. With
    // whole-second steps the count is even, so 4 gives "2s".
    if (halfSteps)
        return QString::number(halves / 2) + (halves % 2 ? QStringLiteral(".5s") : QStringLiteral(".0s"));
    return QString::number(halves / 2) + QLatin1Char('s');
}

std::vector<RulerPlan::Label> secondLabels(double duration, double width)
{
    const double step = RulerPlan::labelStep(duration);
    const long long halvesPerStep = std::llround(step * 2);
    std::vector<RulerPlan::Label> labels;
    for (long long index = 0;; ++index) {
        // Multiplied from the index rather than summed, so rounding errors don't build up along
        // the ruler.
        const double t = static_cast<double>(index) * step;
        // The small tolerance keeps a label that falls on the scene's end: 3 s with a step of 0.5
        // gives seven labels, 0.0s to 3.0s.
        if (index > 0 && t > duration + 0.000001)
            break;
        const double x = *timelinePlan::xInTrack(t, duration, width);
        // Labels sit 3 points right of their time but start no later than 16 points before the
        // right edge, so on a ruler 500 wide the one at the end moves back to 484.
        labels.push_back({labelText(index * halvesPerStep, step < 1), std::min(width - 16, std::max(3.0, x + 3))});
    }
    return labels;
}

std::vector<RulerPlan::Cue> cueMarks(const ResolvedScene& scene, QSizeF size, const RulerPlan::MeasureName& measure)
{
    std::vector<RulerPlan::Cue> cues;
    for (const auto& [name, span] : scene.cues) {
        const QString text = QString::fromStdString(name);
        const double x = *timelinePlan::xInTrack(span.start, scene.duration, size.width());
        // The extra 8 points of pill leave 4 on each side of the name, matching its start at x +
        // 4.
        cues.push_back({text, QRectF(x, 13, measure(text) + 8, 11), QRectF(x, 13, 1.5, size.height() - 13), x + 4});
    }
    return cues;
}

} // namespace

RulerPlan RulerPlan::of(const ResolvedScene* scene, double playhead, QSizeF size, const MeasureName& measure)
{
    RulerPlan layout;
    if (!hasAxis(scene))
        return layout;
    layout.ticks = beatTicks(*scene, size);
    layout.labels = secondLabels(scene->duration, size.width());
    layout.cues = cueMarks(*scene, size, measure);
    layout.playheadHead = head(scene, playhead, size);
    return layout;
}

std::optional<QRectF> RulerPlan::head(const ResolvedScene* scene, double playhead, QSizeF size)
{
    if (!hasAxis(scene))
        return std::nullopt;
    const double x = *timelinePlan::xInTrack(playhead, scene->duration, size.width());
    return QRectF(x - 5.5, size.height() - 12, 11, 12);
}

double RulerPlan::labelStep(double duration)
{
    // Both limits are exclusive: exactly 16 s still steps by 1, and exactly 4 s by 0.5.
    if (duration > 16)
        return 2;
    return duration > 4 ? 1 : 0.5;
}

std::optional<double> RulerPlan::scrubTime(const ResolvedScene* scene, double x, double width)
{
    // Zero width would divide by zero, and clamping would let a NaN through.
    if (!hasAxis(scene) || !(width > 0) || std::isnan(x))
        return std::nullopt;
    // On a ruler 600 wide over 8 s, x = 150 gives 2 s; a drag past either edge holds at 0 or 8.
    return scene->duration * std::clamp(x / width, 0.0, 1.0);
}

} // namespace zoetra
