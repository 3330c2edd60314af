#pragma once

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

// How every view names and colours a layer type, from the table of the
// built-in types (`builtInLayerTypes`); any other text is an animated
// component written for the project.
//
//   layerStyle::kind("LowerThird")   // "Lower third · animated layer"
//   layerStyle::color("Text")        // the blue of text lanes
namespace zoetra::layerStyle {

/// The human label: "Text layer", "Image layer", "Shape layer", or the type's
/// words followed by " · animated layer".
std::string kind(std::string_view type);
/// The lane colour, opaque sRGB; violet for every animated component.
QColor color(std::string_view type);
/// The symbol name of the type's tile: "textformat", "photo", "square.on.circle" or "sparkles".
QString symbol(std::string_view type);

} // namespace zoetra::layerStyle
