#include "app/views/kit/LayerStyle.hpp"

namespace zoetra::layerStyle {

QColor color(std::string_view layerType)
{
    if (layerType == "Text")
        return QColor::fromRgbF(0.2f, 0.47f, 0.96f);
    if (layerType == "Image")
        return QColor::fromRgbF(0.2f, 0.68f, 0.42f);
    if (layerType == "Shape")
        return QColor::fromRgbF(0.96f, 0.55f, 0.16f);
    return QColor::fromRgbF(0.55f, 0.36f, 0.93f);
}

} // namespace zoetra::layerStyle
