#include "app/views/inspector/TransformFields.hpp"

#include "kit/core/documents/LayerFields.hpp"
#include "kit/core/timing/ResolvedLayerFields.hpp"

namespace zoetra::transformFields {

namespace {

using Style = ScrubField::Style;

/// How the inspector shows and takes a field of this kind.
Style styleOf(LayerFieldInfo::Kind kind)
{
    switch (kind) {
    case LayerFieldInfo::Kind::pixelsAcross:
    case LayerFieldInfo::Kind::pixelsDown: return Style::pixels;
    case LayerFieldInfo::Kind::degrees: return Style::degrees;
    case LayerFieldInfo::Kind::factor: return Style::percent;
    }
    return Style::number;
}

/// The inspector's fields of the table's rows in `group`, in table order.
std::vector<Field> fieldsOf(LayerFieldInfo::Group group)
{
    std::vector<Field> fields;
    for (const LayerFieldInfo& info : layerFields) {
        if (info.group != group)
            continue;
        const auto range = info.range ? std::optional(scrubNumbers::Range{info.range->first, info.range->second})
                                      : std::nullopt;
        fields.push_back({info.field, QString::fromUtf8(info.label.data(), qsizetype(info.label.size())),
                          QString::fromUtf8(info.symbol.data(), qsizetype(info.symbol.size())), info.step, range,
                          styleOf(info.kind)});
    }
    return fields;
}

} // namespace

const std::vector<Field>& transform()
{
    static const std::vector<Field> fields = fieldsOf(LayerFieldInfo::Group::transform);
    return fields;
}

const std::vector<Field>& opacity()
{
    static const std::vector<Field> fields = fieldsOf(LayerFieldInfo::Group::layer);
    return fields;
}

double value(const ResolvedScene::Layer& layer, LayerEdits::LayerField member)
{
    return layer.*resolvedMember(member);
}

} // namespace zoetra::transformFields
