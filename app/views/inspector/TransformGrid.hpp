#pragma once

#include "app/views/inspector/TransformFields.hpp"
#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <string>
#include <vector>

namespace zoetra {
class LayerEdits;
class ScrubField;
class Selection;

/// Number fields of a layer's own members on the two-column grid, row by
/// row, showing the selected layer's values; each value goes to the layer edits at every step of a drag and at every
/// commit.
class TransformGrid : public QWidget {
    Q_OBJECT
public:
    TransformGrid(LayerEdits& edits, const Selection& selection, LayerRef layer,
                  const std::vector<transformFields::Field>& fields, QWidget* parent = nullptr);

    /// Shows the layer's values.
    void refresh(const ResolvedScene::Layer& layer);
    /// The field of `member`, or null.
    ScrubField* field(LayerEdits::LayerField member) const;

private:
    std::vector<std::pair<LayerEdits::LayerField, ScrubField*>> fields_;
};

} // namespace zoetra
