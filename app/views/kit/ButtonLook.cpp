/*
 * Gives each button look as fixed numbers worked out from the arguments alone, with no state kept
 * between calls.
 */
#include "app/views/kit/ButtonLook.hpp"

namespace zoetra::buttonLook {
namespace {

// Not clamped: progress outside 0 to 1 runs past the ends.
double between(double from, double to, double progress) { return from + (to - from) * progress; }

} // namespace

Metrics lime(bool large) { return large ? Metrics{14, 20, 4, 40, 8} : Metrics{12.5, 12, 4, 26, 6}; }

Face limeFace(bool pressed, bool enabled)
{
    return {pressed ? 0.8 : 1.0, 1.0, enabled ? 1.0 : 0.45, pressed ? 0.98 : 1.0};
}

Face blended(const Face& from, const Face& to, double progress)
{
    return {between(from.fillOpacity, to.fillOpacity, progress), between(from.labelOpacity, to.labelOpacity, progress),
            between(from.overallOpacity, to.overallOpacity, progress), between(from.scale, to.scale, progress)};
}

Metrics ghost() { return {14, 18, 4, 40, 8}; }

Face ghostFace(bool pressed) { return {pressed ? 0.08 : 0.03, pressed ? 0.7 : 0.92, 1.0, 1.0}; }

// A height of 0 sets no minimum, so the font and the vertical padding decide in sizeHint.
Metrics accent(bool large) { return large ? Metrics{13, 16, 7, 0, 6} : Metrics{12, 10, 4, 0, 6}; }

// The pressed flag goes unread because the darkening is applied to the colour, in
// Button::fillColor.
Face accentFace(bool, bool enabled) { return {enabled ? 1.0 : 0.4, enabled ? 1.0 : 0.8, 1.0, 1.0}; }

Metrics titleOnly(double fontSize) { return {fontSize, 0, 2, 0, 0}; }

// Pressed is tested before disabled.
Face titleOnlyFace(bool pressed, bool enabled) { return {0, pressed ? 0.6 : enabled ? 1.0 : 0.5, 1.0, 1.0}; }

} // namespace zoetra::buttonLook
