#include "app/model/AppModel.hpp"

#include "app/conversation/GenerationPrompts.hpp"
#include "app/conversation/TurnContext.hpp"
#include "app/notify/Notifier.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>

// The generation of a whole video from its storyboard: a project turn for the
// shared look, a turn per scene in that scene's chat, three at a time, and a
// project turn that reviews the cuts. Stopping cancels the generation's task
// and interrupts the agents; the scene turns are tasks of their own, so the
// generation waits for the running batch to end before it winds down. Once the
// review has begun there is nothing left to stop but the review itself.

namespace zoetra {
namespace {

/// How many scene turns run at once.
constexpr std::size_t scenesAtOnce = 3;

void setStoryboardStatusQuietly(Storyboard::Status status, const std::filesystem::path& root)
{
    try {
        StoryboardEditor::setStatus(status, root);
    } catch (const std::exception&) {
        // Without a readable storyboard the video is generated all the same.
    }
}

} // namespace

void AppModel::generateVideo()
{
    if (!timing_.project())
        return;
    const std::optional<TaskGuard> stop = generation_.start();
    if (!stop)
        return;
    const std::filesystem::path root = timing_.project()->root;
    if (timing_.project()->timeline.scenes.empty())
        addScenesForCards();
    setStoryboardStatusQuietly(Storyboard::Status::generating, root);
    documents_.reloadQuietly();
    setChatScope(ChatScope::project);
    detach(runGeneration(root, modelAlive_, *stop).plain());
}

void AppModel::addScenesForCards()
{
    if (!timing_.storyboard() || timing_.storyboard()->cards.empty())
        return;
    const std::vector<Storyboard::Card> cards = timing_.storyboard()->cards;
    const TimeSpan duration = timing_.project()->grid.beats.empty() ? TimeSpan::ms(4000) : TimeSpan::beats(8);
    sceneEdits_.editProject("Added scenes from the storyboard",
                            [&](const Project& project) -> std::optional<std::string> {
                                std::set<std::string> added;
                                for (const Storyboard::Card& card : cards)
                                    if (added.insert(card.id).second)
                                        ProjectEditor::addScene(project, card.title, duration, std::nullopt,
                                                                std::nullopt, card.id);
                                return cards.front().id;
                            });
}

void AppModel::stopGeneration()
{
    generation_.stop();
    turns_.interruptAllAgents();
}

GuardedTask<> AppModel::runGeneration(std::filesystem::path root, TaskGuard model, TaskGuard stop)
{
    // Stopped, or failed in a way its turns have told in their chats: it ends
    // here either way, and can be resumed.
    co_await generate(std::move(root), model, stop).settled();
    generation_.finish();
}

GuardedTask<> AppModel::generate(std::filesystem::path root, TaskGuard model, TaskGuard stop)
{
    SessionScope lookScope = SessionScope::project();
    std::string lookMessage(generationPrompts::lookMessage);
    std::optional<std::string> lookLabel(generationPrompts::lookLabel);
    const bool looked =
        co_await turns_.runTurn(std::move(lookScope), std::move(lookMessage), false, std::move(lookLabel));
    stop.check();
    if (!looked)
        co_return;

    const std::vector<std::string> sceneIds = timing_.resolvedSceneIds();
    generation_.beginScenes(static_cast<int>(sceneIds.size()));
    for (std::size_t first = 0; first < sceneIds.size(); first += scenesAtOnce) {
        stop.check();
        const std::size_t end = std::min(first + scenesAtOnce, sceneIds.size());
        std::vector<GuardedTask<>> batch;
        for (std::size_t at = first; at < end; ++at) {
            generation_.markWorking(sceneIds[at]);
            batch.push_back(animate(sceneIds[at], model));
        }
        // A stopped generation still waits for its batch: those turns end
        // through the interrupt, not through this task.
        for (GuardedTask<>& scene : batch) {
            co_await scene;
            generation_.sceneEnded();
        }
    }
    stop.check();

    generation_.beginReview();
    SessionScope reviewScope = SessionScope::project();
    std::string reviewMessage(generationPrompts::reviewMessage);
    std::optional<std::string> reviewLabel(generationPrompts::reviewLabel);
    // Every scene is animated by now: a stop during the review only cuts the
    // review short, and the video is ready all the same.
    co_await turns_.runTurn(std::move(reviewScope), std::move(reviewMessage), false, std::move(reviewLabel));
    setStoryboardStatusQuietly(Storyboard::Status::generated, root);
    // A project opened meanwhile stays open; the video's name is then not at hand.
    const bool stillOpen = timing_.project() && timing_.project()->root == root;
    if (stillOpen)
        documents_.reloadQuietly();
    services_.notifier->notify(std::string(generationPrompts::readyTitle),
                               generationPrompts::readyBody(stillOpen ? std::optional(timing_.project()->timeline.name)
                                                                      : std::nullopt));
}

GuardedTask<> AppModel::animate(std::string sceneId, TaskGuard)
{
    SessionScope scope = SessionScope::scene(sceneId);
    std::string message = scenePrompt(sceneId);
    std::optional<std::string> label(generationPrompts::sceneLabel);
    co_await turns_.runTurn(std::move(scope), std::move(message), false, std::move(label));
    generation_.markDone(sceneId);
}

std::string AppModel::scenePrompt(const std::string& sceneId) const
{
    const Storyboard::Card* card = timing_.storyboard() ? timing_.storyboard()->card(sceneId) : nullptr;
    const std::string cardText = card ? TurnContext::describe(*card) : std::string(generationPrompts::noCard);
    const std::vector<std::string> sceneIds = timing_.resolvedSceneIds();
    return generationPrompts::scene(sceneId, cardText, sceneIds);
}

} // namespace zoetra
