#pragma once

#include <string_view>

namespace zoetra {

/// Whether an OpenGL renderer, named as the driver names it, is a software
/// rasteriser (Mesa's llvmpipe, softpipe or swrast, the old "Software
/// Rasterizer").
bool isSoftwareRenderer(std::string_view renderer);

/// Whether this screen's windows are drawn in software: OpenGL is missing, or
/// its renderer rasterises on the processor (a machine without a usable GPU,
/// or Xvfb). Asked once, of a context made for the question; needs the
/// application object.
bool screenDrawnInSoftware();

/// Has Qt WebEngine's views drawn by Qt Quick's software scene graph, so that
/// a window holding the live preview stays a plain raster window: whatever
/// moves beside or over the preview then redraws only its own area, where an
/// OpenGL window composes itself whole again, the page included, for every
/// change. Chromium then composes its pages in software too, as fast as it
/// does through a software OpenGL, which keeps WebGL off all the same. Call
/// before the first web view is made; a back end the user chose
/// (QT_QUICK_BACKEND) stands.
void drawWebViewsInSoftware();

} // namespace zoetra
