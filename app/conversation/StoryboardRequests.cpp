#include "app/conversation/StoryboardRequests.hpp"

#include "app/conversation/Generation.hpp"
#include "app/conversation/SceneNeighbours.hpp"
#include "app/conversation/StoryboardPrompts.hpp"
#include "app/conversation/TurnContext.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/ProjectPaths.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/WindowState.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

/// Keeps the bytes of a `storyboard.json` that does not read as a storyboard
/// in "storyboard.unreadable.json" beside it, before it is replaced. Throws
/// when they cannot be kept (nor then replaced).
void keepUnreadableStoryboard(const std::filesystem::path& root)
{
    const std::filesystem::path file = root / Storyboard::fileName;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored) || Storyboard::load(root))
        return;
    writeProjectFile(root, projectPaths::freeFileName(root, "storyboard.unreadable").filename(),
                     readDocumentBytes(root, std::string(Storyboard::fileName)));
}

/// Runs a turn whose outcome nobody looks at.
QCoro::Task<void> unwatched(QCoro::Task<bool> turn)
{
    co_await std::move(turn);
}

/// An empty generated storyboard for a video of `seconds`, in the document writer's layout.
std::string storyboardForScenes(double seconds)
{
    const Storyboard board{Storyboard::Status::generated, std::round(seconds), {}};
    return OrderedJSON::parse(board.json().encoded()).formatted();
}

} // namespace

StoryboardRequests::StoryboardRequests(Concerns concerns, ProjectWork projectWork)
    : concerns_(std::move(concerns)), projectWork_(std::move(projectWork))
{
}

void StoryboardRequests::editCard(const std::string& sceneId, const std::string& key, const std::string& text)
{
    OpenProject& openProject = concerns_.openProject;
    if (!openProject.project())
        return;
    const std::optional<Storyboard>& storyboard = openProject.storyboard();
    const bool markChanged = storyboard && storyboard->status == Storyboard::Status::generated && key != "title";
    const bool written = concerns_.documents.apply([&](const std::filesystem::path& root) {
        return StoryboardEditor::setCardField(sceneId, key, text, markChanged, root);
    });
    if (written && key == "title")
        concerns_.documents.editScene(sceneId, "Renamed scene",
                                      [&](SceneEditor& scene) { scene.setSceneField("name", JSONValue(text)); });
}

void StoryboardRequests::updateChangedScenes()
{
    const OpenProject& openProject = concerns_.openProject;
    if (!openProject.project() || !openProject.storyboard())
        return;
    std::vector<Storyboard::Card> changed;
    std::copy_if(openProject.storyboard()->cards.begin(), openProject.storyboard()->cards.end(), std::back_inserter(changed),
                 [](const Storyboard::Card& card) { return card.changed == true; });
    if (changed.empty())
        return;
    detach(updateScenesToCards(std::move(changed), openProject.project()->root, alive_, projectWork_()).plain());
}

GuardedTask<> StoryboardRequests::updateScenesToCards(std::vector<Storyboard::Card> cards,
                                                      std::filesystem::path root,
                                                      TaskGuard alive, TaskGuard project)
{
    std::vector<GuardedTask<>> requests;
    for (Storyboard::Card& card : cards) {
        concerns_.generation.markWorking(card.id);
        requests.push_back(updateSceneToCard(std::move(card), root, alive));
    }
    for (GuardedTask<>& request : requests)
        co_await request;
    // The folder of another project, opened meanwhile, must not replace it on screen.
    if (!project.cancelled())
        concerns_.documents.reloadQuietly();
}

GuardedTask<> StoryboardRequests::updateSceneToCard(Storyboard::Card card, std::filesystem::path root, TaskGuard)
{
    SessionScope scope = SessionScope::scene(card.id);
    std::string message = storyboardPrompts::update(TurnContext::describe(card));
    std::string label(storyboardPrompts::updateLabel);
    const bool updated = co_await concerns_.turns.run(std::move(scope), std::move(message), std::move(label));
    if (updated) {
        try {
            StoryboardEditor::clearChanged(card.id, root);
        } catch (const std::exception&) {
            // The mark stays; the next update asks again.
        }
    }
    concerns_.generation.markDone(card.id);
}

void StoryboardRequests::addSceneFromPrompt(const std::string& sentence, std::optional<std::string> after)
{
    const OpenProject& openProject = concerns_.openProject;
    if (!openProject.project())
        return;
    const std::string trimmed = trimmingWhitespace(sentence);
    if (trimmed.empty())
        return;
    const std::vector<std::string>& order = openProject.project()->timeline.scenes;
    const auto afterAt = after ? std::find(order.begin(), order.end(), *after) : order.end();
    const std::optional<long long> position =
        afterAt == order.end() ? std::nullopt : std::optional<long long>(afterAt - order.begin());
    const TimeSpan duration = openProject.project()->grid.beats.empty() ? TimeSpan::ms(4000) : TimeSpan::beats(8);
    const std::optional<std::string> background =
        openProject.scenes().empty() ? std::nullopt : std::optional(openProject.scenes().back().background);
    const bool withCard = openProject.storyboard().has_value();
    std::string sceneId;
    const bool added = concerns_.sceneEdits.editProject("Added scene", [&](const Project& project) {
        ProjectEditor::NewScene scene = ProjectEditor::addScene(project, "New scene", duration, background, position);
        sceneId = scene.id;
        if (withCard)
            scene.written.add(StoryboardEditor::addCard(
                Storyboard::Card{sceneId, "New scene", {}, {}, trimmed, {}, {}, {}}, project.root));
        return SceneEdits::SceneListEdit{std::move(scene.written), sceneId};
    });
    if (!added)
        return;

    const bool draft = openProject.storyboard() && (openProject.storyboard()->status == Storyboard::Status::drafting ||
                                               openProject.storyboard()->status == Storyboard::Status::draft);
    const std::vector<std::string> sceneIds = openProject.resolvedSceneIds();
    std::string message = storyboardPrompts::addedScene(trimmed, sceneNeighbours(sceneIds, sceneId), draft);
    concerns_.generation.markWorking(sceneId);
    detach(buildAddedScene(sceneId, std::move(message), trimmed, alive_).plain());
}

GuardedTask<> StoryboardRequests::buildAddedScene(std::string sceneId, std::string message, std::string sentence,
                                                  TaskGuard)
{
    SessionScope scope = SessionScope::scene(sceneId);
    co_await concerns_.turns.run(std::move(scope), std::move(message), std::move(sentence));
    concerns_.generation.markDone(sceneId);
}

void StoryboardRequests::draftAgain()
{
    if (!concerns_.openProject.project())
        return;
    concerns_.showProjectChat();
    concerns_.windowState.showSidebarTab(SidebarTab::chat);
    std::string message(storyboardPrompts::draftingMessage);
    detach(unwatched(concerns_.turns.run(SessionScope::project(), message, message)));
}

void StoryboardRequests::createStoryboardFromScenes()
{
    const OpenProject& openProject = concerns_.openProject;
    if (!openProject.project())
        return;
    const std::optional<ResolvedVideo>& video = openProject.video();
    const std::string board = storyboardForScenes(video ? video->duration : 0);
    concerns_.documents.apply([&](const std::filesystem::path& root) -> DocumentChanges {
        try {
            keepUnreadableStoryboard(root);
            return {{writeProjectDocument(root, std::string(Storyboard::fileName), board)}, {}};
        } catch (const std::exception&) {
            // The agent writes the cards all the same.
            return {};
        }
    });
    concerns_.showProjectChat();
    concerns_.windowState.showSidebarTab(SidebarTab::chat);
    std::string message(storyboardPrompts::fromScenesMessage);
    detach(unwatched(concerns_.turns.run(SessionScope::project(), std::move(message),
                                         std::string(storyboardPrompts::fromScenesLabel))));
}

} // namespace zoetra
