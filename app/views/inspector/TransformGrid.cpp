#include "app/views/inspector/TransformGrid.hpp"

#include "app/model/LayerEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/TwoColumns.hpp"

#include <QGridLayout>

namespace zoetra {

TransformGrid::TransformGrid(LayerEdits& edits, const Selection& selection, LayerRef layer,
                             const std::vector<transformFields::Field>& fields, QWidget* parent)
    : QWidget(parent)
{
    QGridLayout* grid = twoColumns::grid(8);
    grid->setContentsMargins(0, 0, 0, 0);
    setLayout(grid);
    const ResolvedScene::Layer* shown = selection.layer();
    for (const transformFields::Field& setup : fields) {
        const double value = shown ? transformFields::value(*shown, setup.member) : 0;
        auto* field = new ScrubField(
            {.label = setup.label, .symbol = setup.icon, .step = setup.step, .range = setup.range, .style = setup.style},
            value, [&edits, layer, member = setup.member](double v) { edits.setField(member, layer, v); });
        twoColumns::place(*grid, int(fields_.size()), field);
        fields_.emplace_back(setup.member, field);
    }
    if (fields_.size() == 1) // keeps a lone field to the left column's width
        twoColumns::place(*grid, 1, new QWidget);
}

void TransformGrid::refresh(const ResolvedScene::Layer& layer)
{
    for (const auto& [member, field] : fields_)
        field->setValue(transformFields::value(layer, member));
}

ScrubField* TransformGrid::field(LayerEdits::LayerField member) const
{
    for (const auto& [shown, field] : fields_)
        if (shown == member)
            return field;
    return nullptr;
}

} // namespace zoetra
