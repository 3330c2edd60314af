/*
 * Writes storyboard edits to the project folder and starts the agent turns that follow from them.
 * The public methods are synchronous: they return early without a project, copy what the turn
 * needs and hand a guarded task to `detach`. A scene request is bracketed by `markWorking` before
 * its task is created and `markDone` after its turn, whatever the outcome. The turns run through
 * `turns_.runTurn` in the scene's own scope, while a storyboard written from scenes runs in the
 * project's scope.
 */
#include "app/model/AppModel.hpp"

#include "app/conversation/StoryboardPrompts.hpp"
#include "app/conversation/TurnContext.hpp"
#include "app/model/ProjectPaths.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <cmath>

// The agent requests behind the storyboard board: card edits, bringing edited
// scenes up to date, a scene added from a sentence, and a storyboard written
// for scenes made without one. A scene's request marks it among the
// generation's scenes while its turn runs.

namespace zoetra {
namespace {

/// Keeps the bytes of a `storyboard.json` that does not read as a storyboard
/// in "storyboard.unreadable.json" beside it, before it is replaced. Throws
/// when they cannot be kept (nor then replaced).
void keepUnreadableStoryboard(const std::filesystem::path& root)
{
    const std::filesystem::path file = root / Storyboard::fileName;
    std::error_code ignored;
    // The error-code overload makes a failing check count as no file instead of throwing. A
    // storyboard that loads needs no copy either, so only a file that exists and fails to load
    // goes on.
    if (!std::filesystem::exists(file, ignored) || Storyboard::load(root))
        return;
    // A throw from the read or the write leaves the original untouched, because the caller writes
    // the new storyboard only after this function has returned.
    writeFileAtomically(projectPaths::freeFileName(root, "storyboard.unreadable"), readDocumentFile(file));
}

/// An empty generated storyboard for a video of `seconds`, in the document writer's layout.
std::string storyboardForScenes(double seconds)
{
    // The length is rounded to whole seconds, halves upwards: 12.4 becomes 12 and 12.5 becomes 13.
    // The card list starts empty.
    const Storyboard board{Storyboard::Status::generated, std::round(seconds), {}};
    return OrderedJSON::parse(board.json().encoded()).formatted();
}

} // namespace

// Writes the card first, then the scene's name when the title changed, then reloads, so a failed
// card write leaves the scene's name as it was.
void AppModel::editCard(const std::string& sceneId, const std::string& key, const std::string& text)
{
    if (!timing_.project())
        return;
    const std::filesystem::path root = timing_.project()->root;
    const std::optional<Storyboard>& storyboard = timing_.storyboard();
    // Only a generated storyboard gets change marks, which `updateChangedScenes` later collects. A
    // title needs none, since the scene is renamed directly below without the agent.
    const bool markChanged = storyboard && storyboard->status == Storyboard::Status::generated && key != "title";
    try {
        StoryboardEditor::setCardField(sceneId, key, text, markChanged, root);
    } catch (const std::exception& error) {
        editHistory_.fail(error.what());
        return;
    }
    if (key == "title")
        documents_.editScene(sceneId, "Renamed scene",
                             [&](SceneEditor& scene) { scene.setSceneField("name", JSONValue(text)); });
    try {
        // The card is already on disk at this point, so a failure here is reported but undoes
        // nothing.
        timing_.reload(root);
    } catch (const std::exception& error) {
        editHistory_.fail(error.what());
    }
}

void AppModel::updateChangedScenes()
{
    if (!timing_.project() || !timing_.storyboard())
        return;
    // The cards are copied because the detached requests go on after this method returns, when the
    // storyboard held by `timing_` may have been replaced.
    std::vector<Storyboard::Card> changed;
    std::copy_if(timing_.storyboard()->cards.begin(), timing_.storyboard()->cards.end(), std::back_inserter(changed),
                 [](const Storyboard::Card& card) { return card.changed == true; });
    if (changed.empty())
        return;
    detach(updateScenesToCards(std::move(changed), timing_.project()->root, modelAlive_, projectAlive_).plain());
}

// Marks every card's scene before waiting for the first request, so scenes late in the list show
// as working too. The documents are reloaded once, after the last request has ended.
GuardedTask<> AppModel::updateScenesToCards(std::vector<Storyboard::Card> cards, std::filesystem::path root,
                                            TaskGuard model, TaskGuard project)
{
    std::vector<GuardedTask<>> requests;
    for (Storyboard::Card& card : cards) {
        generation_.markWorking(card.id);
        requests.push_back(updateSceneToCard(std::move(card), root, model));
    }
    for (GuardedTask<>& request : requests)
        co_await request;
    // The folder of another project, opened meanwhile, must not replace it on screen.
    if (!project.cancelled())
        documents_.reloadQuietly();
}

// The scene's changed mark is cleared only after a turn that succeeded. `runTurn` gives false when
// the scope was busy, the agent failed or the project was left, and the card then stays marked for
// the next update.
GuardedTask<> AppModel::updateSceneToCard(Storyboard::Card card, std::filesystem::path root, TaskGuard)
{
    SessionScope scope = SessionScope::scene(card.id);
    std::string message = storyboardPrompts::update(TurnContext::describe(card));
    // The chat shows this short label in place of the long prompt, because `turn` prefers a label
    // over the text.
    std::optional<std::string> label(storyboardPrompts::updateLabel);
    const bool updated = co_await turns_.runTurn(std::move(scope), std::move(message), false, std::move(label));
    if (updated) {
        try {
            StoryboardEditor::clearChanged(card.id, root);
        } catch (const std::exception&) {
            // The mark stays; the next update asks again.
        }
    }
    // Reached after failed turns as well; without it `isWorking` would go on reporting the scene
    // as busy.
    generation_.markDone(card.id);
}

// Adds the scene, and its card if there is a storyboard, as one project edit before the agent is
// asked, so the agent works on a scene that already exists.
void AppModel::addSceneFromPrompt(const std::string& sentence, std::optional<std::string> after)
{
    if (!timing_.project())
        return;
    const std::string trimmed = trimmingWhitespace(sentence);
    if (trimmed.empty())
        return;
    const std::vector<std::string>& order = timing_.project()->timeline.scenes;
    const auto afterAt = after ? std::find(order.begin(), order.end(), *after) : order.end();
    // The position is the index of the `after` scene itself, not one past it: with scenes a, b, c
    // and `after` b it is 1. A missing or unknown id gives no position.
    const std::optional<long long> position =
        afterAt == order.end() ? std::nullopt : std::optional<long long>(afterAt - order.begin());
    // Without beats the scene lasts 4000 ms, otherwise 8 beats, which at 120 beats per minute is
    // also 4 seconds.
    const TimeSpan duration = timing_.project()->grid.beats.empty() ? TimeSpan::ms(4000) : TimeSpan::beats(8);
    // The background comes from the last scene of the video, whichever scene the new one follows.
    const std::optional<std::string> background =
        timing_.scenes().empty() ? std::nullopt : std::optional(timing_.scenes().back().background);
    const bool withCard = timing_.storyboard().has_value();
    std::string sceneId;
    // The new id leaves the callback through the captured `sceneId`; the prompt, the working mark
    // and the turn below all depend on it.
    const bool added = sceneEdits_.editProject("Added scene", [&](const Project& project) {
        sceneId = ProjectEditor::addScene(project, "New scene", duration, background, position);
        if (withCard)
            StoryboardEditor::addCard(Storyboard::Card{sceneId, "New scene", {}, {}, trimmed, {}, {}, {}}, project.root);
        return std::optional(sceneId);
    });
    if (!added)
        return;

    const bool draft = timing_.storyboard() && (timing_.storyboard()->status == Storyboard::Status::drafting ||
                                       timing_.storyboard()->status == Storyboard::Status::draft);
    // The ids are asked for afresh after the edit, since `order` refers into the project as it was
    // before the scene was added.
    const std::vector<std::string> sceneIds = timing_.resolvedSceneIds();
    std::string message = storyboardPrompts::addedScene(trimmed, sceneNeighbours(sceneIds, sceneId), draft);
    generation_.markWorking(sceneId);
    detach(buildAddedScene(sceneId, std::move(message), trimmed, modelAlive_).plain());
}

// The turn's result is not used: the scene and its card stay even if the agent fails. The user's
// own sentence serves as the chat label.
GuardedTask<> AppModel::buildAddedScene(std::string sceneId, std::string message, std::string sentence, TaskGuard)
{
    SessionScope scope = SessionScope::scene(sceneId);
    std::optional<std::string> label = std::move(sentence);
    co_await turns_.runTurn(std::move(scope), std::move(message), false, std::move(label));
    generation_.markDone(sceneId);
}

void AppModel::createStoryboardFromScenes()
{
    if (!timing_.project())
        return;
    const std::filesystem::path root = timing_.project()->root;
    try {
        // This must come before the write below, which replaces the file. If the old bytes cannot
        // be kept, the exception skips that write.
        keepUnreadableStoryboard(root);
        const std::optional<ResolvedVideo>& video = timing_.video();
        // Without a resolved video the storyboard is written with a length of 0 seconds.
        writeFileAtomically(root / Storyboard::fileName, storyboardForScenes(video ? video->duration : 0));
    } catch (const std::exception&) {
        // The agent writes the cards all the same.
    }
    // The new file is loaded and the project chat brought up before the turn starts, so the user
    // sees the chat in which it runs.
    documents_.reloadQuietly();
    setChatScope(ChatScope::project);
    windowState_.showSidebarTab(SidebarTab::chat);
    std::string message(storyboardPrompts::fromScenesMessage);
    detach(turns_.runUnwatchedTurn(SessionScope::project(), std::move(message),
                                   std::string(storyboardPrompts::fromScenesLabel)));
}

} // namespace zoetra
