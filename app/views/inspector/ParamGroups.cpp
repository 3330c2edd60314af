/*
 * Splits a layer's parameters into named sections and compares parameter lists. `designGroups` and
 * `motionSpecs` test the same group name in opposite ways, so a spec passes exactly one of them.
 * `designGroups` then hands its share to `grouped`, which collects the sections and orders them by
 * `groupRank`.
 */
#include "app/views/inspector/ParamGroups.hpp"

#include <algorithm>

namespace zoetra::paramGroups {
namespace {

constexpr std::string_view motionGroup = "Animation";

/// The group's place in the fixed order; every other group ranks after them all.
std::size_t groupRank(const std::string& name)
{
    const auto& order = ParamSpec::groupOrder;
    // For an unknown name `find` returns `end`, so the rank is `order.size()`, one past the last
    // known group.
    return std::size_t(std::find(order.begin(), order.end(), name) - order.begin());
}

} // namespace

std::vector<Group> grouped(const std::vector<ParamSpec>& specs)
{
    std::vector<Group> groups;
    for (const ParamSpec& spec : specs) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == spec.group; });
        // A group is made at its first spec, so specs from Color, Text, Color give two groups,
        // Color holding two specs.
        if (group == groups.end())
            groups.push_back({spec.group, {spec}});
        else
            group->specs.push_back(spec);
    }
    // std::string compares bytes as unsigned, which for UTF-8 is code point order.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        const std::size_t rankA = groupRank(a.name), rankB = groupRank(b.name);
        return rankA != rankB ? rankA < rankB : a.name < b.name;
    });
    return groups;
}

std::vector<Group> designGroups(const std::vector<ParamSpec>& specs)
{
    std::vector<ParamSpec> shown;
    std::copy_if(specs.begin(), specs.end(), std::back_inserter(shown),
                 [](const ParamSpec& spec) { return spec.group != motionGroup; });
    return grouped(shown);
}

bool sameControls(const std::vector<ParamSpec>& a, const std::vector<ParamSpec>& b)
{
    // Lists of different lengths are unequal, and order counts. The lambda takes copies, so
    // overwriting a default leaves the caller's specs unchanged.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](ParamSpec x, ParamSpec y) {
        x.defaultValue = y.defaultValue;
        return x == y;
    });
}

std::vector<ParamSpec> motionSpecs(const std::vector<ParamSpec>& specs)
{
    std::vector<ParamSpec> motion;
    std::copy_if(specs.begin(), specs.end(), std::back_inserter(motion),
                 [](const ParamSpec& spec) { return spec.group == motionGroup; });
    return motion;
}

} // namespace zoetra::paramGroups
