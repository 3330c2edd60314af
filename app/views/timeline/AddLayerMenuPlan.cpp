#include "app/views/timeline/AddLayerMenuPlan.hpp"

#include "kit/core/documents/ParamSpec.hpp"

namespace zoetra::addLayerMenu {

Plan plan(const std::vector<std::string>& projectTypes)
{
    Plan menu;
    menu.builtIn = {
        {"Text", "textformat", Action::text, {}},
        {"Image\u2026", "photo", Action::image, {}},
        {"Rectangle", "rectangle", Action::rectangle, {}},
        {"Ellipse", "circle", Action::ellipse, {}},
    };
    for (const std::string& type : projectTypes)
        menu.project.push_back({ParamSpec::humanize(type), "sparkles", Action::projectType, type});
    return menu;
}

} // namespace zoetra::addLayerMenu
