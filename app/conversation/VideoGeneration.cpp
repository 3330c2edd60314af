#include "app/conversation/VideoGeneration.hpp"

#include "app/conversation/Generation.hpp"
#include "app/conversation/GenerationPrompts.hpp"
#include "app/conversation/TurnContext.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/notify/Notifier.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <set>

namespace zoetra {
namespace {

/// How many scene turns run at once.
constexpr std::size_t scenesAtOnce = 3;

DocumentChanges setStoryboardStatusQuietly(Storyboard::Status status, const std::filesystem::path& root)
{
    try {
        return StoryboardEditor::setStatus(status, root);
    } catch (const std::exception&) {
        // Without a readable storyboard the video is generated all the same.
        return {};
    }
}

} // namespace

VideoGeneration::VideoGeneration(Concerns concerns) : concerns_(std::move(concerns)) {}

void VideoGeneration::generateVideo()
{
    const OpenProject& openProject = concerns_.openProject;
    if (!openProject.project())
        return;
    const std::optional<TaskGuard> stop = concerns_.generation.start();
    if (!stop)
        return;
    const std::filesystem::path root = openProject.project()->root;
    if (openProject.project()->timeline.scenes.empty())
        addScenesForCards();
    // A version of its own, so that no turn's version takes the status along.
    const auto markGenerating = [](const std::filesystem::path& folder) {
        return setStoryboardStatusQuietly(Storyboard::Status::generating, folder);
    };
    concerns_.documents.applyAsVersion(std::string(generationPrompts::generatingLabel), markGenerating);
    concerns_.showProjectChat();
    detach(runGeneration(root, alive_, *stop).plain());
}

void VideoGeneration::addScenesForCards()
{
    const OpenProject& openProject = concerns_.openProject;
    if (!openProject.storyboard() || openProject.storyboard()->cards.empty())
        return;
    const std::vector<Storyboard::Card> cards = openProject.storyboard()->cards;
    const TimeSpan duration = openProject.project()->grid.beats.empty() ? TimeSpan::ms(4000) : TimeSpan::beats(8);
    concerns_.sceneEdits.editProject("Added scenes from the storyboard", [&](const Project& project) {
        SceneEdits::SceneListEdit edit{{}, cards.front().id};
        std::set<std::string> added;
        for (const Storyboard::Card& card : cards)
            if (added.insert(card.id).second)
                edit.written.add(
                    ProjectEditor::addScene(project, card.title, duration, std::nullopt, std::nullopt, card.id).written);
        return edit;
    });
}

void VideoGeneration::stopGeneration()
{
    concerns_.generation.stop();
    concerns_.turns.interruptAll();
}

GuardedTask<> VideoGeneration::runGeneration(std::filesystem::path root, TaskGuard alive, TaskGuard stop)
{
    // Stopped, or failed in a way its turns have told in their chats: it ends
    // here either way, and can be resumed.
    co_await generate(std::move(root), alive, stop).settled();
    concerns_.generation.finish();
}

GuardedTask<> VideoGeneration::generate(std::filesystem::path root, TaskGuard alive, TaskGuard stop)
{
    const OpenProject& openProject = concerns_.openProject;
    Generation& generation = concerns_.generation;
    SessionScope lookScope = SessionScope::project();
    std::string lookMessage(generationPrompts::lookMessage);
    std::string lookLabel(generationPrompts::lookLabel);
    const bool looked = co_await concerns_.turns.run(std::move(lookScope), std::move(lookMessage), std::move(lookLabel));
    stop.check();
    if (!looked)
        co_return;

    const std::vector<std::string> sceneIds = openProject.resolvedSceneIds();
    generation.beginScenes(static_cast<int>(sceneIds.size()));
    for (std::size_t first = 0; first < sceneIds.size(); first += scenesAtOnce) {
        stop.check();
        const std::size_t end = std::min(first + scenesAtOnce, sceneIds.size());
        std::vector<GuardedTask<>> batch;
        for (std::size_t at = first; at < end; ++at) {
            generation.markWorking(sceneIds[at]);
            batch.push_back(animate(sceneIds[at], alive));
        }
        // A stopped generation still waits for its batch: those turns end
        // through the interrupt, not through this task.
        for (GuardedTask<>& scene : batch) {
            co_await scene;
            generation.sceneEnded();
        }
    }
    stop.check();

    generation.beginReview();
    SessionScope reviewScope = SessionScope::project();
    std::string reviewMessage(generationPrompts::reviewMessage);
    std::string reviewLabel(generationPrompts::reviewLabel);
    // Every scene is animated by now: a stop during the review only cuts the
    // review short, and the video is ready all the same.
    co_await concerns_.turns.run(std::move(reviewScope), std::move(reviewMessage), std::move(reviewLabel));
    // A project opened meanwhile stays open; the video's name is then not at hand,
    // and its history takes the status along when the project opens next.
    const bool stillOpen = concerns_.projectOpen() && openProject.project() && openProject.project()->root == root;
    const auto markGenerated = [](const std::filesystem::path& folder) {
        return setStoryboardStatusQuietly(Storyboard::Status::generated, folder);
    };
    if (stillOpen)
        concerns_.documents.applyAsVersion(std::string(generationPrompts::generatedLabel), markGenerated);
    else
        markGenerated(root);
    concerns_.notifier->notify(std::string(generationPrompts::readyTitle),
                               generationPrompts::readyBody(stillOpen ? std::optional(openProject.project()->timeline.name)
                                                                      : std::nullopt));
}

GuardedTask<> VideoGeneration::animate(std::string sceneId, TaskGuard)
{
    SessionScope scope = SessionScope::scene(sceneId);
    std::string message = scenePrompt(sceneId);
    std::string label(generationPrompts::sceneLabel);
    co_await concerns_.turns.run(std::move(scope), std::move(message), std::move(label));
    concerns_.generation.markDone(sceneId);
}

std::string VideoGeneration::scenePrompt(const std::string& sceneId) const
{
    const OpenProject& openProject = concerns_.openProject;
    const Storyboard::Card* card = openProject.storyboard() ? openProject.storyboard()->card(sceneId) : nullptr;
    const std::string cardText = card ? TurnContext::describe(*card) : std::string(generationPrompts::noCard);
    const std::vector<std::string> sceneIds = openProject.resolvedSceneIds();
    return generationPrompts::scene(sceneId, cardText, sceneIds);
}

} // namespace zoetra
