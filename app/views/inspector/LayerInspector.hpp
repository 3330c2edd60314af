#pragma once

#include "app/views/inspector/InspectorPanel.hpp"
#include "app/views/inspector/InspectorServices.hpp"
#include "app/views/inspector/ParamGroup.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <string>

namespace zoetra {
class InspectorSection;
class KeyedList;
class LayerFlagsRow;
class LayerHeader;
class TransformGrid;

/// The Design tab for a selected layer: its header, one section per group of
/// its parameters (all but "Animation", which the Animation tab edits), the
/// "Transform" section (X, Y, rotation, scale) and the "Layer" section
/// (opacity and the Visible, Locked and All scenes flags). It keeps its
/// controls while it shows the same layer, so typing survives a reload.
class LayerInspector : public InspectorPanel {
    Q_OBJECT
public:
    /// The model's concerns the inspector and the views in it draw from and
    /// act through: those of its parameter groups, no more.
    using Concerns = ParamGroup::Concerns;

    LayerInspector(const Concerns& concerns, InspectorServices services, LayerRef layer,
                   QWidget* parent = nullptr);

    void refresh() override;

    LayerHeader* header() const { return header_; }
    /// The parameter sections (`ParamSection`), keyed by group name, in order.
    KeyedList* paramSections() const { return sections_; }
    /// The X, Y, rotation and scale fields; null while "Transform" is closed.
    TransformGrid* transform() const;
    /// The opacity field; null while "Layer" is closed.
    TransformGrid* opacity() const;
    /// The flags; null while "Layer" is closed.
    LayerFlagsRow* flags() const;

private:
    Concerns concerns_;
    LayerRef layerRef_;
    LayerHeader* header_;
    KeyedList* sections_;
    InspectorSection* transform_;
    InspectorSection* layer_;
};

} // namespace zoetra
