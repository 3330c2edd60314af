#include "app/views/kit/LayerStyle.hpp"

#include "kit/core/documents/ParamSpec.hpp"

#include <array>

namespace zoetra::layerStyle {
namespace {

struct BuiltInType {
    std::string_view type;
    std::string_view kind;
    float red, green, blue;
    const char* symbol;
};

constexpr std::array builtInTypes{
    BuiltInType{"Text", "Text layer", 0.2f, 0.47f, 0.96f, "textformat"},
    BuiltInType{"Image", "Image layer", 0.2f, 0.68f, 0.42f, "photo"},
    BuiltInType{"Shape", "Shape layer", 0.96f, 0.55f, 0.16f, "square.on.circle"},
};

const BuiltInType* builtIn(std::string_view type)
{
    for (const BuiltInType& entry : builtInTypes)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

} // namespace

std::string kind(std::string_view type)
{
    if (const BuiltInType* entry = builtIn(type))
        return std::string(entry->kind);
    return ParamSpec::humanize(type) + " \u00B7 animated layer";
}

QColor color(std::string_view type)
{
    if (const BuiltInType* entry = builtIn(type))
        return QColor::fromRgbF(entry->red, entry->green, entry->blue);
    return QColor::fromRgbF(0.55f, 0.36f, 0.93f);
}

QString symbol(std::string_view type)
{
    const BuiltInType* entry = builtIn(type);
    return QString::fromLatin1(entry ? entry->symbol : "sparkles");
}

} // namespace zoetra::layerStyle
