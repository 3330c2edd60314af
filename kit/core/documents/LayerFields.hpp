#pragma once

#include "kit/core/documents/SceneDocument.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace zoetra {

/// The common number fields of every layer, beside the parameters of its
/// type: where it stands in the frame, how it is turned and scaled, how opaque
/// it is.
enum class LayerField { x, y, scale, rotation, opacity };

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
};

inline constexpr std::array<LayerFieldInfo, 5> layerFields{{
    {LayerField::x, "x", LayerFieldInfo::Kind::pixelsAcross, LayerFieldInfo::Group::transform, "Moved", 0.5},
    {LayerField::y, "y", LayerFieldInfo::Kind::pixelsDown, LayerFieldInfo::Group::transform, "Moved", 0.5},
    {LayerField::scale, "scale", LayerFieldInfo::Kind::factor, LayerFieldInfo::Group::transform, "Resized", 1},
    {LayerField::rotation, "rotation", LayerFieldInfo::Kind::degrees, LayerFieldInfo::Group::transform, "Rotated", 0},
    {LayerField::opacity, "opacity", LayerFieldInfo::Kind::factor, LayerFieldInfo::Group::layer, "Changed opacity", 1},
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
