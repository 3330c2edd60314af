#pragma once

#include <string>
#include <vector>

// The entries of the layer timeline's "Add" menu: the four built-in kinds,
// then, only when the scene runtime has announced layer types of the
// project's own, a divider and the section "From this project" with one entry
// per type, in the order given, labelled with the type's words.
namespace zoetra::addLayerMenu {

enum class Action { text, image, rectangle, ellipse, projectType };

struct Entry {
    std::string title;
    std::string symbol;
    Action action;
    std::string type; ///< the layer type a project entry adds
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Plan {
    std::vector<Entry> builtIn;
    /// Shown under a divider and the heading `projectHeading`, when not empty.
    std::vector<Entry> project;
    friend bool operator==(const Plan&, const Plan&) = default;
};

inline constexpr const char* projectHeading = "From this project";
inline constexpr const char* toolTip = "Add a layer";
/// The text a new text layer starts with.
inline constexpr const char* newText = "Your text";

/// The menu for the project's own layer types (as the model lists them: sorted, built-ins left out).
Plan plan(const std::vector<std::string>& projectTypes);

} // namespace zoetra::addLayerMenu
