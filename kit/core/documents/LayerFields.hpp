#pragma once

#include "kit/core/documents/SceneDocument.hpp"

#include <array>
#include <optional>
#include <utility>
#include <string_view>

namespace zoetra {

/// The common number fields of every layer, beside the parameters of its
/// type: where it stands in the frame, how it is turned and scaled, how opaque
/// it is.
/// In the order the inspector shows them.
enum class LayerField { x, y, rotation, scale, opacity };

/// One row of the table of a layer's common fields. The table is the one
/// place that names them: the documents, the resolved scene, the edits, the
/// inspector's fields and the runtime (checked by a test) all read it.
struct LayerFieldInfo {
    /// What the number measures.
    enum class Kind { pixelsAcross, pixelsDown, degrees, factor };
    /// The inspector section that shows the field.
    enum class Group { transform, layer };

    LayerField field;
    /// The member of a layer object: in a document, a resolved scene and the runtime.
    std::string_view key;
    Kind kind;
    Group group;
    /// The label of an edit of the field in the history.
    std::string_view editLabel;
    /// The value of a layer without the member: pixels as a share of the
    /// frame's width or height, the other kinds as they are.
    double byDefault;
    /// The inspector's name of the field.
    std::string_view label;
    /// The inspector's symbol in place of the name as the field's handle; empty for the name.
    std::string_view symbol;
    /// How far one step of a drag or an arrow key moves the value.
    double step;
    /// The lowest and highest value the inspector takes; none for any.
    std::optional<std::pair<double, double>> range;
};

inline constexpr std::array<LayerFieldInfo, 5> layerFields{{
    {LayerField::x, "x", LayerFieldInfo::Kind::pixelsAcross, LayerFieldInfo::Group::transform, "Moved", 0.5, "X", "",
     1, std::nullopt},
    {LayerField::y, "y", LayerFieldInfo::Kind::pixelsDown, LayerFieldInfo::Group::transform, "Moved", 0.5, "Y", "", 1,
     std::nullopt},
    {LayerField::rotation, "rotation", LayerFieldInfo::Kind::degrees, LayerFieldInfo::Group::transform, "Rotated", 0,
     "Rotation", "rotate.right", 1, std::pair(-360.0, 360.0)},
    {LayerField::scale, "scale", LayerFieldInfo::Kind::factor, LayerFieldInfo::Group::transform, "Resized", 1, "Scale",
     "arrow.up.left.and.arrow.down.right", 0.01, std::pair(0.01, 10.0)},
    {LayerField::opacity, "opacity", LayerFieldInfo::Kind::factor, LayerFieldInfo::Group::layer, "Changed opacity", 1,
     "Opacity", "circle.lefthalf.filled", 0.01, std::pair(0.0, 1.0)},
}};

/// The table's row of `field`.
constexpr const LayerFieldInfo& layerField(LayerField field) { return layerFields[static_cast<std::size_t>(field)]; }

/// The field's value when a layer of a `width` × `height` frame has none.
constexpr double defaultValue(const LayerFieldInfo& info, double width, double height)
{
    switch (info.kind) {
    case LayerFieldInfo::Kind::pixelsAcross: return info.byDefault * width;
    case LayerFieldInfo::Kind::pixelsDown: return info.byDefault * height;
    default: return info.byDefault;
    }
}

/// The member of a document's layer that holds the field.
constexpr std::optional<double> SceneDocument::Layer::* documentMember(LayerField field)
{
    switch (field) {
    case LayerField::x: return &SceneDocument::Layer::x;
    case LayerField::y: return &SceneDocument::Layer::y;
    case LayerField::scale: return &SceneDocument::Layer::scale;
    case LayerField::rotation: return &SceneDocument::Layer::rotation;
    case LayerField::opacity: return &SceneDocument::Layer::opacity;
    }
    return &SceneDocument::Layer::x;
}

} // namespace zoetra
