#pragma once

#include "kit/core/documents/ParamSpec.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QRectF>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zoetra {

/// One layer type the page's scene runtime announces: whether it fills the frame
/// and the parameters it declares.
struct LayerTypeInfo {
    bool fill = false;
    std::vector<ParamSpec> params;

    friend bool operator==(const LayerTypeInfo&, const LayerTypeInfo&) = default;
};

/// What the player page reports to the application model.
struct PreviewEvent {
    /// A runtime error of a scene (posted by the page, or a failed scene load).
    struct RuntimeError {
        std::string scene;
        std::string message;
        friend bool operator==(const RuntimeError&, const RuntimeError&) = default;
    };
    /// The user clicked a layer; none clears the selection. The layer names its
    /// list (scene or whole video) when the page says which.
    struct Select {
        std::optional<LayerRef> layer;
        friend bool operator==(const Select&, const Select&) = default;
    };
    /// The page starts in-place editing of a layer's text.
    struct EditText {
        LayerRef layer;
        friend bool operator==(const EditText&, const EditText&) = default;
    };
    /// The bounds of a layer on the page, in the page's coordinates.
    struct SelectionBounds {
        LayerRef layer;
        std::optional<QRectF> rect;
        friend bool operator==(const SelectionBounds&, const SelectionBounds&) = default;
    };
    /// The layer types the scene runtime knows, by type name.
    struct LayerTypes {
        std::map<std::string, LayerTypeInfo> types;
        friend bool operator==(const LayerTypes&, const LayerTypes&) = default;
    };

    std::variant<RuntimeError, Select, EditText, SelectionBounds, LayerTypes> value;

    friend bool operator==(const PreviewEvent&, const PreviewEvent&) = default;
};

} // namespace zoetra

template <>
struct std::hash<zoetra::LayerTypeInfo> {
    std::size_t operator()(const zoetra::LayerTypeInfo& info) const noexcept;
};
