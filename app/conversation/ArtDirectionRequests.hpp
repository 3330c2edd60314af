#pragma once

#include "app/conversation/ProgramTurns.hpp"
#include "app/model/ProjectOperations.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class ProjectArtDirection;
class OpenProject;
class WindowState;

/// What the user asks of the art direction beyond editing it: the board
/// opened on the file as it is now, the scenes restyled to follow it, and a
/// website's brand read into it.
///
/// It keeps no state of its own: the art direction and the import's progress
/// are `ProjectArtDirection`'s. Confined to the main thread; its work ends
/// with it, and a website import with the project it started in.
class ArtDirectionRequests {
public:
    /// The guard of the open project's work, which leaving the project cancels.
    using ProjectWork = std::function<TaskGuard()>;
    /// Shows the project's chat, where the restyling turn runs.
    using ShowProjectChat = std::function<void()>;

    /// What the requests read and write.
    struct Concerns {
        const OpenProject& openProject;
        ProjectArtDirection& artDirection;
        WindowState& windowState;
        ShowProjectChat showProjectChat;
        /// The restyling turn in the project chat.
        ProgramTurns turns;
        const AgentChoice& agents;
        const AgentAvailability& agentAvailability;
    };
    /// How a website is read into a project, and its prose asked of an agent.
    struct Website {
        decltype(ProjectOperations::readWebsite) read;
        decltype(ProjectOperations::writeProse) writeProse;
    };

    /// The agent turn that brings the scenes in line with the art direction, and its chat label.
    static constexpr std::string_view restylingMessage =
        "The user just edited art-direction.json. Bring every existing scene and shared layer type in line with it "
        "\u2014 palette, typography, layout, motion and cuts \u2014 without changing the storyboard or the copy. Then "
        "check the cuts.";
    static constexpr std::string_view restylingLabel = "Update every scene to the new look";
    /// The failure shown for a text that is no web address, or without a project.
    static constexpr std::string_view notAWebAddress = "That doesn't look like a web address.";
    /// Why a website import without an agent leaves its second step undone.
    static constexpr std::string_view noAgentChosen = "no coding agent chosen: the mood and rules are unchanged";

    ArtDirectionRequests(Concerns concerns, Website website, ProjectWork projectWork);

    /// Reads the file again and shows the board; nothing without a project.
    void openArtDirection();
    /// Asks the agent, in the project chat, to restyle every scene once the pending write is done.
    void applyArtDirectionToScenes();
    /// Reads the brand of the website `text` names into the open project's art
    /// direction, then asks the selected agent for its prose; the art
    /// direction's `websiteImport` follows the phases. Returns at once.
    void importArtDirection(std::string text);

private:
    GuardedTask<> restyleAfterSave(Completion<Done> saved, TaskGuard alive);
    GuardedTask<> runWebsiteImport(QUrl address, std::filesystem::path root, TaskGuard alive, TaskGuard project);

    Concerns concerns_;
    Website website_;
    ProjectWork projectWork_;
    /// Ends only with this object.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
