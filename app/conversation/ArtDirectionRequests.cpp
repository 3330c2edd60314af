/*
 * Starts the longer work around the art direction: showing the board, restyling the scenes through
 * a project turn, and importing a website's brand. Entry points update the visible state at once
 * and detach a task guarded by `alive_`. An import also takes the project's guard and moves
 * through the phases reading, writing and done, or ends as failed. Its results go into the shared
 * `ProjectArtDirection`, which the board and the restyling turn use as well.
 */
#include "app/conversation/ArtDirectionRequests.hpp"

#include "app/model/AgentAvailability.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/WindowState.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/website/ArtDirectorProse.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

#include <set>

namespace zoetra {
namespace {

/// What the progress card says was found: "<n> colours", the fonts, "logo", joined by " · ".
std::string importSummary(const WebsiteFindings& findings)
{
    std::string summary = numbers::counted(static_cast<long long>(findings.palette.size()), "colour", "colours");
    // The set drops repeated fonts and sorts the rest: Inter, Georgia, Inter becomes "Georgia,
    // Inter". With three colours and a logo the whole summary reads "3 colours · Georgia, Inter ·
    // logo".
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

ArtDirectionRequests::ArtDirectionRequests(Concerns concerns, Website website, ProjectWork projectWork)
    : concerns_(std::move(concerns)), website_(std::move(website)), projectWork_(std::move(projectWork))
{
}

void ArtDirectionRequests::openArtDirection()
{
    if (!concerns_.openProject.project())
        return;
    // Loading comes before showing, so the board opens on the file's present contents.
    concerns_.artDirection.load();
    concerns_.artDirection.clearEdited();
    concerns_.windowState.showArtDirection(true);
}

void ArtDirectionRequests::applyArtDirectionToScenes()
{
    concerns_.artDirection.clearEdited();
    concerns_.showProjectChat();
    concerns_.windowState.showSidebarTab(SidebarTab::chat);
    // The completion is fetched now, so the task waits for the write pending at the moment of the
    // request.
    detach(restyleAfterSave(concerns_.artDirection.saved(), alive_).plain());
}

/// The agent reads the file as last edited: the turn waits for the pending write.
GuardedTask<> ArtDirectionRequests::restyleAfterSave(Completion<Done> saved, TaskGuard)
{
    // Starting the turn without this wait could let the agent read the file before the user's last
    // edit is in it.
    co_await saved;
    co_await concerns_.turns.run(SessionScope::project(), std::string(restylingMessage), std::string(restylingLabel));
}

void ArtDirectionRequests::importArtDirection(std::string text)
{
    const std::optional<Project>& project = concerns_.openProject.project();
    // Without a project the address is not even parsed, so both cases end in the same failure
    // below.
    const std::optional<QUrl> address = project ? WebsiteImporter::url(text) : std::nullopt;
    if (!address) {
        // A failure keeps the text as typed, while an accepted address is shown by its host alone.
        concerns_.artDirection.showImport(
            WebsiteImport{std::move(text), WebsiteImport::Failed{std::string(notAWebAddress)}, {}, {}});
        return;
    }
    concerns_.artDirection.showImport(
        WebsiteImport{WebsiteImporter::host(*address), WebsiteImport::Reading{}, {}, {}});
    // `projectWork_` is called here, at the start, so the guard belongs to the project whose root
    // is passed along. The root goes in by value and stays valid if that project is closed.
    detach(runWebsiteImport(*address, project->root, alive_, projectWork_()).plain());
}

/// Reads the site into the project open at the start, writes what it found,
/// then what the agent made of it. Both writes merge into the art direction
/// held before the agent ran, so the second replaces the first. Once another
/// project has been opened, the import changes nothing more and ends done.
GuardedTask<> ArtDirectionRequests::runWebsiteImport(QUrl address, std::filesystem::path root, TaskGuard,
                                                     TaskGuard project)
{
    ProjectArtDirection& artDirection = concerns_.artDirection;
    std::optional<WebsiteImporter::Reading> reading;
    std::optional<std::string> failure;
    try {
        reading = co_await website_.read(address, root);
    } catch (...) {
        // The text is taken inside the handler, while the exception is still current, and judged
        // below together with the project's state.
        failure = caughtFailure();
    }
    // Leaving the project outweighs a failure: the card then ends as done, and an error is shown
    // only while the project is still open.
    if (project.cancelled() || failure) {
        artDirection.showImportPhase(failure && !project.cancelled()
                                         ? WebsiteImport::Phase(WebsiteImport::Failed{*failure})
                                         : WebsiteImport::Done{});
        co_return;
    }

    const WebsiteFindings findings = std::move(reading->findings);
    artDirection.showImportFindings(importSummary(findings), reading->logoNotSaved);
    // Copied before the first update, which changes what `current` returns; merging twice into the
    // result would build on the import's own values. Without an art direction the base is empty.
    const ArtDirection base = artDirection.current().value_or(ArtDirection{});
    // The findings are written before the agent is asked, so they stay whatever becomes of the
    // prose.
    artDirection.update([&](ArtDirection& art) { art = ArtDirectorProse::merge(findings, std::nullopt, base); });

    const std::shared_ptr<AgentHarness> harness = concerns_.agents.quickHarness();
    const std::optional<AgentInstallation> installation = concerns_.agentAvailability.installation();
    // Without an agent the import still ends as done, with the reason for the skipped second step.
    if (!harness || !installation) {
        artDirection.showImportPhase(WebsiteImport::Done{std::string(noAgentChosen)});
        co_return;
    }
    artDirection.showImportPhase(WebsiteImport::Writing{});
    ArtDirectorProse::ProseReading answer;
    try {
        answer = co_await website_.writeProse(findings, harness, *installation);
    } catch (...) {
        // Without prose the site's own findings stand.
        dropCaughtFailure();
        // With no prose the second merge gets the same inputs as the first, so it adds nothing to
        // the findings.
        answer = {std::nullopt, std::string(ArtDirectorProse::noReply)};
    }
    // Checked again because the project may have been left while the agent was writing. The phase
    // below is set either way, so the card does not stay at writing.
    if (!project.cancelled())
        artDirection.update([&](ArtDirection& art) { art = ArtDirectorProse::merge(findings, answer.prose, base); });
    artDirection.showImportPhase(WebsiteImport::Done{answer.missing});
}

} // namespace zoetra
