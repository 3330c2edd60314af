#pragma once

#include "app/model/LayerEdits.hpp"
#include "app/views/inspector/ScrubField.hpp"

#include <QString>

#include <optional>
#include <vector>

// The number fields of a layer's "Transform" and "Layer" sections, made from
// the rows of the table of a layer's common fields in each section's group:
// which member each edits, its caption (a letter or a symbol), step, range and unit.
//
//   for (const transformFields::Field& field : transformFields::transform())
//       grid->addWidget(makeField(field));
namespace zoetra::transformFields {

struct Field {
    LayerEdits::LayerField member;
    QString label; ///< the field's name; shown as its handle unless `icon` is given
    QString icon;
    double step = 1;
    std::optional<scrubNumbers::Range> range;
    ScrubField::Style style = ScrubField::Style::number;
};

/// X, Y (pixels), rotation (degrees, −360…360) and scale (percent, 0.01…10), row by row.
const std::vector<Field>& transform();
/// Opacity (percent, 0…1), alone.
const std::vector<Field>& opacity();
/// The layer's current value of the member.
double value(const ResolvedScene::Layer& layer, LayerEdits::LayerField member);

} // namespace zoetra::transformFields
