#include "app/model/AppModel.hpp"

#include "kit/core/website/ArtDirectorProse.hpp"
#include "kit/support/TaskSleep.hpp"

#include <set>

namespace zoetra {
namespace {

/// What the progress card says was found: "<n> colours", the fonts, "logo", joined by " · ".
std::string importSummary(const WebsiteFindings& findings)
{
    std::string summary = std::to_string(findings.palette.size()) + " colours";
    std::set<std::string> fonts;
    for (const ArtDirection::TextStyle& style : findings.typography)
        if (!style.font.empty())
            fonts.insert(style.font);
    std::string fontList;
    for (const std::string& font : fonts)
        fontList += (fontList.empty() ? "" : ", ") + font;
    if (!fontList.empty())
        summary += " \u00b7 " + fontList;
    if (findings.logoFile)
        summary += " \u00b7 logo";
    return summary;
}

} // namespace

void AppModel::importArtDirection(std::string text)
{
    const std::optional<QUrl> address = timing_.project() ? WebsiteImporter::url(text) : std::nullopt;
    if (!address) {
        artDirection_.showImport(
            WebsiteImport{std::move(text), WebsiteImport::Failed{std::string(notAWebAddress)}, {}, {}});
        return;
    }
    artDirection_.showImport(WebsiteImport{WebsiteImporter::host(*address), WebsiteImport::Reading{}, {}, {}});
    detach(runWebsiteImport(*address, timing_.project()->root, modelAlive_, projectAlive_).plain());
}

/// Reads the site into the project open at the start, writes what it found,
/// then what the agent made of it. Both writes merge into the art direction
/// held before the agent ran, so the second replaces the first. Once another
/// project has been opened, the import changes nothing more and ends done.
GuardedTask<> AppModel::runWebsiteImport(QUrl address, std::filesystem::path root, TaskGuard, TaskGuard project)
{
    std::optional<WebsiteImporter::Reading> reading;
    std::optional<std::string> failure;
    try {
        reading = co_await services_.projects.readWebsite(address, root);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (project.cancelled() || failure) {
        artDirection_.showImportPhase(failure && !project.cancelled()
                                          ? WebsiteImport::Phase(WebsiteImport::Failed{*failure})
                                          : WebsiteImport::Done{});
        co_return;
    }

    const WebsiteFindings findings = std::move(reading->findings);
    artDirection_.showImportFindings(importSummary(findings), reading->logoNotSaved);
    const ArtDirection base = artDirection_.current().value_or(ArtDirection{});
    artDirection_.update([&](ArtDirection& art) { art = ArtDirectorProse::merge(findings, std::nullopt, base); });

    const std::shared_ptr<AgentHarness> harness = agents_->quickHarness();
    const std::optional<AgentInstallation> installation = agentAvailability_.installation();
    if (!harness || !installation) {
        artDirection_.showImportPhase(WebsiteImport::Done{});
        co_return;
    }
    artDirection_.showImportPhase(WebsiteImport::Writing{});
    std::optional<ArtDirection> prose;
    try {
        prose = co_await services_.projects.writeProse(findings, harness, *installation);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // Without prose the site's own findings stand.
    }
    if (!project.cancelled())
        artDirection_.update([&](ArtDirection& art) { art = ArtDirectorProse::merge(findings, prose, base); });
    artDirection_.showImportPhase(WebsiteImport::Done{});
}

} // namespace zoetra
