#include "app/views/timeline/AddLayerMenuPlan.hpp"

#include "kit/core/documents/LayerTypes.hpp"
#include "kit/core/documents/ParamSpec.hpp"

namespace zoetra::addLayerMenu {

Plan plan(const std::vector<std::string>& projectTypes)
{
    Plan menu;
    menu.builtIn = {
        {"Text", std::string(builtInLayerType("Text")->symbol), Action::text, {}},
        {"Image\u2026", std::string(builtInLayerType("Image")->symbol), Action::image, {}},
        {"Rectangle", "rectangle", Action::rectangle, {}},
        {"Ellipse", "circle", Action::ellipse, {}},
    };
    for (const std::string& type : projectTypes)
        menu.project.push_back({ParamSpec::humanize(type), std::string(componentSymbol), Action::projectType, type});
    return menu;
}

} // namespace zoetra::addLayerMenu
