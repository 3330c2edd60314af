#pragma once

#include <QColor>

#include <string_view>

// How every view colours a layer type: the colour of its timeline lane, also
// used by the chat composer's chip of the selected layer.
namespace zoetra::layerStyle {

/// Blue for "Text", green for "Image", orange for "Shape" (exact, case
/// included); one violet for every other type. Opaque sRGB.
QColor color(std::string_view layerType);

} // namespace zoetra::layerStyle
