#include "app/views/artdirection/WebsiteImportPlan.hpp"

#include <variant>

namespace zoetra::websiteImportPlan {
namespace {

bool isReading(const WebsiteImport& websiteImport)
{
    return std::holds_alternative<WebsiteImport::Reading>(websiteImport.phase);
}

/// A check mark once done; a spinner while active, or while the site is
/// read and the step has nothing to show yet; a circle otherwise.
Step importStep(std::string label, bool done, bool active, std::optional<std::string> detail, bool reading)
{
    StepIcon icon = StepIcon::circle;
    if (done)
        icon = StepIcon::checkmark;
    else if (active || (reading && !detail))
        icon = StepIcon::spinner;
    return {std::move(label), icon, done, std::move(detail)};
}

} // namespace

bool inProgress(const std::optional<WebsiteImport>& websiteImport)
{
    return websiteImport && (std::holds_alternative<WebsiteImport::Reading>(websiteImport->phase) ||
                             std::holds_alternative<WebsiteImport::Writing>(websiteImport->phase));
}

bool canStart(std::string_view address, const std::optional<WebsiteImport>& websiteImport)
{
    const bool blank = address.find_first_not_of(" \t") == std::string_view::npos;
    return !blank && !inProgress(websiteImport);
}

std::string title(const WebsiteImport& websiteImport)
{
    if (std::holds_alternative<WebsiteImport::Done>(websiteImport.phase))
        return "Imported from " + websiteImport.host;
    if (std::holds_alternative<WebsiteImport::Failed>(websiteImport.phase))
        return "Couldn't import " + websiteImport.host;
    return "Importing " + websiteImport.host;
}

std::optional<std::string> failure(const WebsiteImport& websiteImport)
{
    if (const auto* failed = std::get_if<WebsiteImport::Failed>(&websiteImport.phase))
        return failed->message;
    return std::nullopt;
}

bool closable(const WebsiteImport& websiteImport) { return !inProgress(websiteImport); }

std::array<Step, 2> steps(const WebsiteImport& websiteImport, const std::optional<std::string>& agentName)
{
    const bool reading = isReading(websiteImport);
    const auto* done = std::get_if<WebsiteImport::Done>(&websiteImport.phase);
    const std::optional<std::string> noProse = done ? done->noProse : std::nullopt;
    return {importStep("Reading colours, type and logo", !reading, false, websiteImport.summary, reading),
            importStep("Writing the mood and rules with " + agentName.value_or("the agent"), done && !noProse,
                       std::holds_alternative<WebsiteImport::Writing>(websiteImport.phase), noProse, reading)};
}

} // namespace zoetra::websiteImportPlan
