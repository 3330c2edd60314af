#include "app/views/inspector/TransformFields.hpp"

#include "kit/core/timing/ResolvedLayerFields.hpp"

namespace zoetra::transformFields {

using Member = LayerEdits::LayerField;
using Style = ScrubField::Style;

const std::vector<Field>& transform()
{
    static const std::vector<Field> fields{
        {Member::x, QStringLiteral("X"), {}, 1, std::nullopt, Style::pixels},
        {Member::y, QStringLiteral("Y"), {}, 1, std::nullopt, Style::pixels},
        {Member::rotation, QStringLiteral("Rotation"), QStringLiteral("rotate.right"), 1, scrubNumbers::Range{-360, 360}, Style::degrees},
        {Member::scale, QStringLiteral("Scale"), QStringLiteral("arrow.up.left.and.arrow.down.right"), 0.01, scrubNumbers::Range{0.01, 10},
         Style::percent},
    };
    return fields;
}

const std::vector<Field>& opacity()
{
    static const std::vector<Field> fields{
        {Member::opacity, QStringLiteral("Opacity"), QStringLiteral("circle.lefthalf.filled"), 0.01, scrubNumbers::Range{0, 1}, Style::percent}};
    return fields;
}

double value(const ResolvedScene::Layer& layer, LayerEdits::LayerField member)
{
    return layer.*resolvedMember(member);
}

} // namespace zoetra::transformFields
