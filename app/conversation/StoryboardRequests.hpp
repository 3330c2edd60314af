#pragma once

#include "app/conversation/ProgramTurns.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

class DocumentWrites;
class EditHistory;
class Generation;
class OpenProject;
class SceneEdits;
class WindowState;

/// The requests behind the storyboard board: card edits, bringing edited
/// scenes up to date, a scene added from a sentence, and a storyboard written
/// for scenes made without one. A scene's request marks it among the
/// generation's scenes while its turn runs.
///
/// Without a project every request does nothing. It keeps no state of its
/// own. Confined to the main thread; its work ends with it.
class StoryboardRequests {
public:
    /// The guard of the open project's work, which leaving the project cancels.
    using ProjectWork = std::function<TaskGuard()>;
    /// Shows the project's chat, as the navigation does for a view.
    using ShowProjectChat = std::function<void()>;

    /// What the requests read and drive, all outliving them.
    struct Concerns {
        OpenProject& openProject;
        Generation& generation;
        DocumentWrites& documents;
        SceneEdits& sceneEdits;
        EditHistory& history;
        WindowState& windowState;
        ProgramTurns turns;
        ShowProjectChat showProjectChat;
    };

    StoryboardRequests(Concerns concerns, ProjectWork projectWork);

    /// Sets a card field ("title", "onScreenText", "visual", "motion", …) of
    /// the scene's storyboard card, trimmed (an empty text removes it; a card
    /// keeps its title). Every field but the title marks the card changed once
    /// the video is generated; the title also renames the scene. A failure
    /// becomes the history's error.
    void editCard(const std::string& sceneId, const std::string& key, const std::string& text);
    /// Asks the agent, in each scene's own chat and all at once, to bring every
    /// scene whose card is marked changed up to date; a scene whose turn ends
    /// well loses its mark. Returns at once.
    void updateChangedScenes();
    /// Adds a scene after `after` (at the end without it) with a card for the
    /// sentence, and asks the agent in its chat to build it. Returns at once.
    void addSceneFromPrompt(const std::string& sentence, std::optional<std::string> after);
    /// Writes an empty generated storyboard for the video's length (keeping an
    /// unreadable one beside it) and asks the agent to fill in its cards.
    void createStoryboardFromScenes();
    /// Asks the agent again, in the project's chat, to draft the storyboard
    /// whose first draft did not arrive.
    void draftAgain();

private:
    GuardedTask<> updateScenesToCards(std::vector<Storyboard::Card> cards, std::filesystem::path root,
                                      TaskGuard alive, TaskGuard project);
    GuardedTask<> updateSceneToCard(Storyboard::Card card, std::filesystem::path root, TaskGuard alive);
    GuardedTask<> buildAddedScene(std::string sceneId, std::string message, std::string sentence, TaskGuard alive);

    Concerns concerns_;
    ProjectWork projectWork_;
    /// Ends only with the requests: a turn's end resumed later finds it cancelled and stops.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
