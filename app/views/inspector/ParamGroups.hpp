#pragma once

#include "kit/core/documents/ParamSpec.hpp"

#include <string>
#include <vector>

// How a layer's parameters are split into the inspector's sections: one
// section per group, the known groups in their fixed order ("Text",
// "Typography", "Color", "Image", "Layout", "Animation", "Options"), any other
// group after them by name (compared by code points, so "Zeta" before
// "alpha"). The Design tab shows every group but "Animation"; the Animation
// tab shows that one alone.
//
//   for (const paramGroups::Group& group : paramGroups::designGroups(model.layerEdits().params(layerId)))
//       addSection(group.name, group.specs);
namespace zoetra::paramGroups {

/// One section: the group's name and its parameters in the order they came.
struct Group {
    std::string name;
    std::vector<ParamSpec> specs;
    friend bool operator==(const Group&, const Group&) = default;
};

/// The parameters by group, the groups ordered as above.
std::vector<Group> grouped(const std::vector<ParamSpec>& specs);
/// The Design tab's sections: every group but "Animation".
std::vector<Group> designGroups(const std::vector<ParamSpec>& specs);
/// Whether two lists of parameters need the same controls: equal but for their
/// defaults (an undeclared property's default is its value, which each edit changes).
bool sameControls(const std::vector<ParamSpec>& a, const std::vector<ParamSpec>& b);
/// The Animation tab's motion parameters: those of the group "Animation", in order.
std::vector<ParamSpec> motionSpecs(const std::vector<ParamSpec>& specs);

} // namespace zoetra::paramGroups
