#pragma once

// Whether the desktop composes the windows: only then does a pixel a window
// leaves unpainted show what lies beneath it. On X without a compositing
// manager it shows black, so a shaped window there draws its whole rectangle.
namespace zoetra::windowCompositing {

/// True where a compositing manager runs or the platform always composes
/// (Wayland and the rest); false on an X display without one.
bool composes();

} // namespace zoetra::windowCompositing
