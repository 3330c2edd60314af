#pragma once

#include "app/model/WebsiteImport.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The website field's rules and the import card's words, as plain values.
namespace zoetra::websiteImportPlan {

/// An import is under way while it reads the site or the agent writes.
bool inProgress(const std::optional<WebsiteImport>& websiteImport);
/// The field starts an import for an address with something besides spaces
/// and tabs, unless one is under way.
bool canStart(std::string_view address, const std::optional<WebsiteImport>& websiteImport);

/// "Importing <host>", "Imported from <host>" or "Couldn't import <host>".
std::string title(const WebsiteImport& websiteImport);
/// The failure's message, in place of the steps; none unless failed.
std::optional<std::string> failure(const WebsiteImport& websiteImport);
/// The close button shows once the import is done or failed.
bool closable(const WebsiteImport& websiteImport);

enum class StepIcon { checkmark, spinner, circle };
struct Step {
    std::string label;
    StepIcon icon = StepIcon::circle;
    bool done = false; ///< the label in the primary text colour
    std::optional<std::string> detail; ///< shown after "· "
    friend bool operator==(const Step&, const Step&) = default;
};
/// Reading the site, then the agent (named, or "the agent") writing the prose;
/// when its reply gave no prose, that step stays unticked and says why.
std::array<Step, 2> steps(const WebsiteImport& websiteImport, const std::optional<std::string>& agentName);

} // namespace zoetra::websiteImportPlan
