#pragma once

#include "app/conversation/ProgramTurns.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zoetra {

class DocumentWrites;
class Generation;
class Notifier;
class OpenProject;
class SceneEdits;

/// The generation of a whole video from its storyboard: a project turn for
/// the shared look, a turn per scene in that scene's chat, three at a time,
/// and a project turn that reviews the cuts. It drives the `Generation`,
/// which holds the phase the window shows.
///
/// Stopping cancels the generation's task and interrupts the agents; the scene
/// turns are tasks of their own, so the generation waits for the running batch
/// to end before it winds down. Once the review has begun there is nothing
/// left to stop but the review itself.
///
/// It keeps no state of its own. Confined to the main thread; its work ends with it.
class VideoGeneration {
public:
    /// Shows the project's chat, as the navigation does for a view.
    using ShowProjectChat = std::function<void()>;

    /// What the generation reads and drives, all outliving it.
    struct Concerns {
        const OpenProject& openProject;
        Generation& generation;
        DocumentWrites& documents;
        SceneEdits& sceneEdits;
        ProgramTurns turns;
        ShowProjectChat showProjectChat;
        /// Tells the user the video is ready.
        std::shared_ptr<const Notifier> notifier;
        /// Whether the project is still the open one: a review that ends after
        /// another project was opened names no video and reloads nothing.
        std::function<bool()> projectOpen = [] { return true; };
    };

    explicit VideoGeneration(Concerns concerns);

    /// Generates the whole video from its storyboard in one task: the shared
    /// look, every scene three at a time, then a review of the cuts; the
    /// storyboard goes "generating", then "generated" with a notice. Nothing
    /// without a project or while a generation runs. Returns at once. A project
    /// without scenes first gets one scene per storyboard card, under the
    /// card's id and named by its title, which the generation then animates.
    void generateVideo();
    /// The storyboard's Stop: cancels the generation and interrupts every
    /// running agent. The generation ends once its running turns have ended,
    /// leaving the storyboard "generating" and posting no notice.
    void stopGeneration();
    /// The message of a scene's generation turn: its storyboard card and its neighbours.
    std::string scenePrompt(const std::string& sceneId) const;

private:
    GuardedTask<> runGeneration(std::filesystem::path root, TaskGuard alive, TaskGuard stop);
    /// One scene for each card of the storyboard (the first of cards sharing an id).
    void addScenesForCards();
    /// The steps of a generation; throws `TaskCancelled` when it was stopped.
    GuardedTask<> generate(std::filesystem::path root, TaskGuard alive, TaskGuard stop);
    /// Runs the scene's generation turn; the scene stops being generated when it ends.
    GuardedTask<> animate(std::string sceneId, TaskGuard alive);

    Concerns concerns_;
    /// Ends only with the generation: a step resumed later finds it cancelled and stops.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
