#pragma once

#include "app/conversation/Generation.hpp"
#include "app/model/Builds.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/ScriptedProgramTurns.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetra::test {

/// What the storyboard's generation and requests work on, without the model:
/// a fixture project's documents, its document writes and scene edits over a fake
/// history and a recording builder, the selection, the window state, the
/// generation's state, scripted program turns and recorded notifications, on
/// virtual time. With `open`, the project is loaded and its history opened.
/// Showing the project's chat is counted in `projectChatShown`.
struct StoryboardOverFakes : HistoryOverFakes {
    StoryboardOverFakes(std::vector<FixtureScene> scenes, std::optional<std::string> storyboardText, bool open)
        : project(std::move(scenes))
    {
        if (storyboardText)
            project.write("storyboard.json", *storyboardText);
        if (!open)
            return;
        openProject.reload(project.root());
        history.open(project.root());
        advance(std::chrono::milliseconds(0));
    }

    void advance(std::chrono::nanoseconds step) { timers->advance(step); }
    std::size_t notices() const { return notifications.posted().size(); }

    ProjectFixture project;
    OpenProject openProject;
    DocumentWrites documents{openProject, history};
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return openProject.scenes(); }};
    std::shared_ptr<FakeSceneBuilder::Record> record = std::make_shared<FakeSceneBuilder::Record>();
    Builds builds{std::make_unique<FakeSceneBuilder>(record), timers,
                  [](Project, std::string, double, int) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; },
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    SceneEdits sceneEdits{openProject, selection, documents, history, builds,
                          [this](std::string sceneId) { selection.selectScene(std::move(sceneId)); }};
    WindowState windowState;
    Generation generation;
    ScriptedProgramTurns turns{timers};
    FakeNotifications notifications;
    int projectChatShown = 0;
};

} // namespace zoetra::test
