// One whole generation of a small video through the custom agent harness,
// running a shell script as the agent, on a project with its real git history.
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/GenerationPrompts.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/core/chat/ChatItem.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptAgentModel.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace zoetra {
namespace {

using Texts = std::vector<std::string>;

/// The agent: in a scene's session it writes a file into that scene's folder;
/// in the project's it writes the shared look, or a review note.
constexpr const char* agentScript = R"(#!/bin/sh
prompt=$(cat)
scene=$(printf '%s\n' "$prompt" | sed -n 's#^.*This is a Scene session for scenes/\([^/]*\)/.*$#\1#p' | head -n 1)
if [ -n "$scene" ]; then
  echo 'export const motion = 1;' > "scenes/$scene/Motion.tsx"
else
  mkdir -p components
  case "$prompt" in
    *"review phase"*) echo reviewed > components/Review.txt ;;
    *) echo 'export const Look = 1;' > components/Look.tsx ;;
  esac
fi
echo Done.
)";

std::vector<std::string> shownTexts(const std::vector<ChatItem>& items)
{
    std::vector<std::string> texts;
    for (const ChatItem& item : items)
        texts.push_back(std::string(kindName(item.kind)) + ": " + item.text);
    return texts;
}

TEST(VideoGenerationWithGit, aTwoSceneVideoIsGeneratedInFourTurns)
{
    test::ProjectFixture project;
    project.write("storyboard.json",
                  R"({"status":"draft","targetSeconds":4,"cards":[{"id":"intro","title":"Hello"},{"id":"outro","title":"Bye"}]})");
    test::TemporaryFolder tools;
    test::writeFile(tools.path() / "agent.sh", agentScript);
    std::filesystem::permissions(tools.path() / "agent.sh", std::filesystem::perms::owner_all);
    test::ScriptAgentModel rig(tools.path() / "agent.sh");
    AppModel& model = *rig.model;
    test::FakeNotifications& notifications = rig.notifications;
    ASSERT_TRUE(model.agentAvailability().installation());
    model.open(project.root(), false);
    ASSERT_TRUE(test::waitUntil([&] { return model.editHistory().position().has_value(); }));

    model.videoGeneration().generateVideo();
    ASSERT_TRUE(model.generation().state());
    ASSERT_TRUE(test::waitUntil([&] { return !model.generation().state(); }, std::chrono::seconds(60)));

    EXPECT_EQ(shownTexts(model.conversation().chats().at("project")),
              (Texts{"user: Generate the video \xE2\x80\x94 shared look", "assistant: Done.",
                     "user: Check every cut and polish", "assistant: Done."}));
    for (const std::string key : {"scene:intro", "scene:outro"})
        EXPECT_EQ(shownTexts(model.conversation().chats().at(key)),
                  (Texts{"user: Animate this scene from the storyboard", "assistant: Done."}))
            << key;
    EXPECT_TRUE(std::filesystem::exists(project.root() / "scenes/intro/Motion.tsx"));
    EXPECT_TRUE(std::filesystem::exists(project.root() / "scenes/outro/Motion.tsx"));

    const std::vector<Checkpoint> versions =
        test::runTask(model.editHistory().versions()->position("project")).versions;
    std::vector<std::pair<std::string, std::optional<std::string>>> agentVersions;
    for (auto version = versions.rbegin(); version != versions.rend(); ++version)
        if (version->source == Checkpoint::Source::agent)
            agentVersions.emplace_back(version->message, version->scope);
    ASSERT_EQ(agentVersions.size(), 4u);
    EXPECT_EQ(agentVersions.front(), std::pair(std::string(generationPrompts::lookLabel), std::optional<std::string>("project")));
    EXPECT_EQ(agentVersions.back(), std::pair(std::string(generationPrompts::reviewLabel), std::optional<std::string>("project")));
    // The two scene turns run at once; each version holds its own scene's files, whichever ends first.
    std::set<std::optional<std::string>> sceneScopes;
    for (std::size_t at = 1; at < 3; ++at) {
        EXPECT_EQ(agentVersions[at].first, generationPrompts::sceneLabel);
        sceneScopes.insert(agentVersions[at].second);
    }
    EXPECT_EQ(sceneScopes, (std::set<std::optional<std::string>>{"scene:intro", "scene:outro"}));
    for (const Checkpoint& version : versions)
        if (version.source == Checkpoint::Source::agent && version.scope != "project") {
            const std::string folder = "scenes/" + version.scope->substr(std::string("scene:").size()) + "/";
            EXPECT_EQ(test::runTask(model.editHistory().versions()->changedFiles(version.id)),
                      Texts{folder + "Motion.tsx"});
        }

    EXPECT_EQ(Storyboard::load(project.root())->status, Storyboard::Status::generated);
    EXPECT_EQ(model.openProject().storyboard()->status, Storyboard::Status::generated);
    ASSERT_EQ(notifications.posted().size(), 1u);
    EXPECT_EQ(notifications.posted()[0].body, "Fixture is animated. Open Reelcraft to watch it.");
    EXPECT_TRUE(model.generation().scenes().empty());
}

} // namespace
} // namespace zoetra
