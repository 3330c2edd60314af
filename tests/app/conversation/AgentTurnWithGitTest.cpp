// Agent turns of the model through the custom agent harness, running a shell
// script as the agent, on a project with its real git history. Every wait is bounded.
#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/PersistedChats.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptAgentModel.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace zoetra {
namespace {

using Kind = ChatItem::Kind;

/// The agent: a script that runs `action.sh` beside it in the project folder,
/// then says "Done.".
constexpr const char* agentScript = "#!/bin/sh\ncat > /dev/null\n. \"$(dirname \"$0\")/action.sh\"\necho Done.\n";

class AgentTurnWithGit : public ::testing::Test {
protected:
    AgentTurnWithGit()
    {
        test::writeFile(tools.path() / "agent.sh", agentScript);
        std::filesystem::permissions(tools.path() / "agent.sh", std::filesystem::perms::owner_all);
        act("");
        rig = std::make_unique<test::ScriptAgentModel>(tools.path() / "agent.sh");
        model = rig->model.get();
        EXPECT_TRUE(model->agentAvailability().installation());
        model->open(project.root(), false);
        EXPECT_TRUE(test::waitUntil([this] { return model->editHistory().position().has_value(); }));
    }

    /// What the agent does in the project folder at its next turn (shell commands).
    void act(const std::string& commands) { test::writeFile(tools.path() / "action.sh", commands + "\n"); }
    bool turn(SessionScope scope, std::string text)
    {
        return test::runTask(model->turns().runTurn(std::move(scope), std::move(text), true));
    }
    std::vector<Checkpoint> versions()
    {
        return test::runTask(model->editHistory().versions()->position("project")).versions;
    }
    std::vector<std::string> texts(const std::string& key)
    {
        std::vector<std::string> result;
        for (const ChatItem& item : model->conversation().chats().at(key))
            result.push_back(std::string(kindName(item.kind)) + ": " + item.text);
        return result;
    }

    test::ProjectFixture project;
    test::TemporaryFolder tools;
    std::unique_ptr<test::ScriptAgentModel> rig;
    AppModel* model = nullptr;
};

TEST_F(AgentTurnWithGit, aSceneTurnThatTouchesASharedComponentIsOneAgentVersionWithAHeadsUp)
{
    act("echo 'export const x = 1;' > scenes/intro/Extra.tsx\n"
        "mkdir -p components && echo 'export const Title = 1;' > components/Title.tsx");
    const std::size_t before = versions().size();
    EXPECT_TRUE(turn(SessionScope::scene("intro"), "Make it blue"));

    const std::vector<Checkpoint> after = versions();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.front().message, "Make it blue");
    EXPECT_EQ(after.front().source, Checkpoint::Source::agent);
    EXPECT_EQ(after.front().scope, "scene:intro");
    EXPECT_EQ(texts("scene:intro"), (std::vector<std::string>{"user: Make it blue", "assistant: Done.",
                                                              "status: " + std::string(AgentTurns::sharedFilesHeadsUp)}));
    EXPECT_EQ(readPersistedChats(project.root()).chats, model->conversation().chats());

    act("echo 'export const Title = 2;' > components/Title.tsx");
    EXPECT_TRUE(turn(SessionScope::project(), "Update the title everywhere"));
    EXPECT_EQ(versions().front().scope, "project");
    EXPECT_EQ(texts("project"), (std::vector<std::string>{"user: Update the title everywhere", "assistant: Done."}))
        << "no heads-up in the project chat";

    const std::size_t settled = versions().size();
    act("");
    EXPECT_TRUE(turn(SessionScope::scene("intro"), "Anything to do?"));
    EXPECT_EQ(versions().size(), settled) << "a turn that changed nothing makes no version";
    EXPECT_EQ(texts("scene:intro").back(), "assistant: Done.");

    const PersistedChats file = readPersistedChats(project.root());
    EXPECT_EQ(file.chats, model->conversation().chats());
}

TEST_F(AgentTurnWithGit, editsMadeOutsideBeforeATurnBecomeAUserVersion)
{
    project.write("scenes/outro/Note.tsx", "export const note = 1;\n");
    act("echo changed > scenes/intro/Extra.tsx");
    EXPECT_TRUE(turn(SessionScope::scene("intro"), "Go"));
    const std::vector<Checkpoint> after = versions();
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0].source, Checkpoint::Source::agent);
    EXPECT_EQ(after[1].message, "Edits");
    EXPECT_EQ(after[1].source, Checkpoint::Source::user);
    EXPECT_EQ(after[1].scope, std::nullopt);
    EXPECT_EQ(texts("scene:intro").size(), 2u) << "the agent stayed in its folder";
}

/// Undo and redo from the window after agent turns, with edits made outside
/// the app between them, against the bytes of a file the agent writes in the
/// project's chat. Steps: a capital letter is a turn that writes it, "m" an
/// edit outside the app, "U" and "R" undo and redo. The file holds "0" at first.
TEST_F(AgentTurnWithGit, undoGoesBackToJustBeforeTheLastChangeNotItselfUndone)
{
    struct Case {
        const char* steps;
        const char* files; // the file after each step
    };
    const Case cases[] = {
        {"A U", "A 0"},
        {"A U B U", "A 0 B 0"},
        {"A B U U R", "A B A 0 A"},
        {"A U R B U", "A 0 A B A"},
        {"A m B U U", "A m B m A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        test::ProjectFixture fresh;
        fresh.write("notes.txt", "0");
        test::ScriptAgentModel rig(tools.path() / "agent.sh");
        AppModel& app = *rig.model;
        app.open(fresh.root(), false);
        ASSERT_TRUE(test::waitUntil([&] { return app.editHistory().position().has_value(); }));
        app.setChatScope(ChatScope::project);
        const auto file = [&] { return test::readFile(fresh.root() / "notes.txt"); };
        std::string files;
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            if (step == "m") {
                fresh.write("notes.txt", "m");
            } else if (step == "U" || step == "R") {
                step == "U" ? app.navigation().undo() : app.navigation().redo();
                // The history runs its operations in order: this answer comes after the move.
                test::runTask(app.editHistory().versions()->position("project"));
            } else {
                act("printf " + step + " > notes.txt");
                EXPECT_TRUE(test::runTask(app.turns().runTurn(SessionScope::project(), "Write " + step, true)));
            }
            files += (files.empty() ? "" : " ") + file();
        }
        EXPECT_EQ(files, c.files);
    }
}

} // namespace
} // namespace zoetra
