#pragma once

#include <array>
#include <string_view>

namespace zoetra {

/// A layer type the player draws itself: "Text", "Image" and "Shape". Any
/// other type (matched exactly: case counts, no trimming) is an animated
/// component written for the project.
struct BuiltInLayerType {
    /// Its colour on screen, opaque sRGB, each part from 0 to 1.
    struct Colour {
        float red, green, blue;
    };

    /// The type as documents write it.
    std::string_view name;
    /// How a person reads it: "Text layer".
    std::string_view label;
    /// The colour of its lanes and tiles.
    Colour colour;
    /// The name of its symbol.
    std::string_view symbol;
};

/// The one table of the built-in layer types, in the order they are offered;
/// every place that names, colours or draws a type reads it.
inline constexpr std::array builtInLayerTypes{
    BuiltInLayerType{"Text", "Text layer", {0.2f, 0.47f, 0.96f}, "textformat"},
    BuiltInLayerType{"Image", "Image layer", {0.2f, 0.68f, 0.42f}, "photo"},
    BuiltInLayerType{"Shape", "Shape layer", {0.96f, 0.55f, 0.16f}, "square.on.circle"},
};

/// An animated component's colour and symbol.
inline constexpr BuiltInLayerType::Colour componentColour{0.55f, 0.36f, 0.93f};
inline constexpr std::string_view componentSymbol = "sparkles";

/// The built-in type named `name`; null for an animated component.
constexpr const BuiltInLayerType* builtInLayerType(std::string_view name)
{
    for (const BuiltInLayerType& type : builtInLayerTypes)
        if (type.name == name)
            return &type;
    return nullptr;
}

} // namespace zoetra
