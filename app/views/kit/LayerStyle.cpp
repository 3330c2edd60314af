#include "app/views/kit/LayerStyle.hpp"

#include "kit/core/documents/LayerTypes.hpp"
#include "kit/core/documents/ParamSpec.hpp"

namespace zoetra::layerStyle {

std::string kind(std::string_view type)
{
    if (const BuiltInLayerType* builtIn = builtInLayerType(type))
        return std::string(builtIn->label);
    return ParamSpec::humanize(type) + " \u00B7 animated layer";
}

QColor color(std::string_view type)
{
    const BuiltInLayerType* builtIn = builtInLayerType(type);
    const BuiltInLayerType::Colour colour = builtIn ? builtIn->colour : componentColour;
    return QColor::fromRgbF(colour.red, colour.green, colour.blue);
}

QString symbol(std::string_view type)
{
    const BuiltInLayerType* builtIn = builtInLayerType(type);
    const std::string_view name = builtIn ? builtIn->symbol : componentSymbol;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace zoetra::layerStyle
