// Which version each change of agent turns goes to, with the real file
// watcher, the real git history and agents that are shell scripts writing by
// shell commands, as Codex's and OpenCode's commands do, without naming what
// they wrote. The model's own delays run on virtual time; every wait for the
// agents is bounded.
#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/VersionPlan.hpp"
#include "kit/core/chat/ChatItem.hpp"
#include "kit/core/history/HistoryTexts.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/TaskSleep.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptAgentModel.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VersionLines.hpp"
#include "tests/testing/VirtualTimerSource.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

/// The agent: for the turn whose message names "act:<name>", it runs
/// `<name>.sh` beside it in the project folder, then notes that it has
/// written (`<name>.wrote`) and waits for its gate (`<name>.gate`) before it
/// runs `<name>-after.sh` and says "Done.".
constexpr const char* agentScript = R"(#!/bin/sh
tools=$(dirname "$0")
name=$(cat | sed -n 's/^.*act:\([a-z]*\).*$/\1/p' | head -n 1)
. "$tools/$name.sh"
: > "$tools/$name.wrote"
read go < "$tools/$name.gate"
[ -f "$tools/$name-after.sh" ] && . "$tools/$name-after.sh"
echo Done.
)";

const std::string headsUp = "status: " + std::string(AgentTurns::sharedFilesHeadsUp);

/// The agent script in `tools`, ready to run.
std::filesystem::path agentIn(const std::filesystem::path& tools)
{
    test::writeFile(tools / "agent.sh", agentScript);
    std::filesystem::permissions(tools / "agent.sh", std::filesystem::perms::owner_all);
    return tools / "agent.sh";
}

QCoro::Task<void> runToItsEnd(AgentTurns* turns, SessionScope scope, std::string text, std::string label)
{
    co_await turns->runTurn(std::move(scope), std::move(text), false, std::move(label));
}

/// A project with the scenes "intro" (a Text layer "title" saying "Hi") and
/// "outro", open in the model with that agent.
class AuthorshipRig {
public:
    AuthorshipRig()
    {
        model->open(project.root(), false);
        EXPECT_TRUE(test::waitUntil([this] { return model->editHistory().position().has_value(); }));
    }
    ~AuthorshipRig()
    {
        for (const auto& [name, gate] : gates)
            ::close(gate);
    }

    /// What the agent of the turn `name` does in the project folder before
    /// its gate, and after it (shell commands).
    void act(const std::string& name, const std::string& before, const std::string& after = "")
    {
        test::writeFile(tools.path() / (name + ".sh"), before + "\n");
        if (!after.empty())
            test::writeFile(tools.path() / (name + "-after.sh"), after + "\n");
        const std::filesystem::path gate = tools.path() / (name + ".gate");
        ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
        // Held open here, so that the agent's read waits for the line, not for a writer.
        gates[name] = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
    }
    /// Starts the turn `name` in `scope`; it runs until its gate opens.
    void start(const std::string& name, SessionScope scope)
    {
        const std::string key = scope.key();
        detach(runToItsEnd(&model->turns(), std::move(scope), "act:" + name, "Animate " + name));
        ASSERT_TRUE(test::waitUntil([&] { return model->conversation().busyScopes().contains(key); }));
    }
    bool wrote(const std::string& name) const { return std::filesystem::exists(tools.path() / (name + ".wrote")); }
    /// Lets the turn `name` go on past its gate and waits for it to end.
    void finish(const std::string& name, const std::string& scopeKey)
    {
        ASSERT_EQ(::write(gates.at(name), "go\n", 3), 3);
        ASSERT_TRUE(test::waitUntil([&] { return !model->conversation().busyScopes().contains(scopeKey); }));
    }

    /// The versions, oldest first, as "source message @ scope: changed files".
    Texts versions() { return test::versionLines(*model->editHistory().versions()); }
    Texts chat(const std::string& key)
    {
        Texts texts;
        for (const ChatItem& item : model->conversation().chats().at(key))
            texts.push_back(std::string(kindName(item.kind)) + ": " + item.text);
        return texts;
    }

    test::ProjectFixture project{
        {{"intro", 2000, R"([{"type":"Text","id":"title","name":"Title","props":{"text":"Hi"}}])"}, {"outro"}}};
    test::TemporaryFolder tools;
    std::map<std::string, int> gates;
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    test::ScriptAgentModel rig{agentIn(tools.path()), timers, InotifyFileWatcher::factory()};
    AppModel* model = rig.model.get();
};

/// Two scene turns run at once; the intro's agent also writes a shared
/// component by a shell command. Whichever ends first, the component is in
/// the intro's version with the heads-up in the intro's chat, and the outro's
/// version and chat know nothing of it.
TEST(TurnAuthorshipWithGit, aSharedFileWrittenByAShellCommandGoesToTheVersionOfTheTurnThatWroteIt)
{
    struct Case {
        const char* name;
        Texts endingOrder;
    };
    const Case cases[] = {
        {"the writer of the shared file ends last", {"outro", "intro"}},
        {"the writer of the shared file ends first", {"intro", "outro"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuthorshipRig t;
        t.act("intro", "printf 'export const motion = 1;\\n' > scenes/intro/Motion.tsx\n"
                       "mkdir -p components && printf 'export const Shared = 1;\\n' > components/Shared.tsx");
        t.act("outro", "printf 'export const motion = 2;\\n' > scenes/outro/Motion.tsx");
        t.start("intro", SessionScope::scene("intro"));
        t.start("outro", SessionScope::scene("outro"));
        ASSERT_TRUE(test::waitUntil([&] { return t.wrote("intro") && t.wrote("outro"); }));
        for (const std::string& name : c.endingOrder)
            t.finish(name, "scene:" + name);

        Texts made = t.versions();
        made.erase(made.begin()); // "Project created"
        const std::map<std::string, std::string> expected{
            {"intro", "agent Animate intro @ scene:intro: components/Shared.tsx scenes/intro/Motion.tsx"},
            {"outro", "agent Animate outro @ scene:outro: scenes/outro/Motion.tsx"},
        };
        EXPECT_EQ(made, (Texts{expected.at(c.endingOrder[0]), expected.at(c.endingOrder[1])}));
        EXPECT_EQ(t.chat("scene:intro"), (Texts{"user: Animate intro", "assistant: Done.", headsUp}));
        EXPECT_EQ(t.chat("scene:outro"), (Texts{"user: Animate outro", "assistant: Done."}));
    }
}

/// Both scene turns write the same shared file: neither can be told as its
/// author, so it goes to a version of its own when the first of them ends,
/// and neither chat gets a heads-up.
TEST(TurnAuthorshipWithGit, aFileThatTwoRunningTurnsWroteIsAVersionOfItsOwn)
{
    AuthorshipRig t;
    t.act("intro", "printf 'export const motion = 1;\\n' > scenes/intro/Motion.tsx\n"
                 "mkdir -p components && printf 'export const Shared = 1;\\n' > components/Shared.tsx");
    t.act("outro", "printf 'export const motion = 2;\\n' > scenes/outro/Motion.tsx\n"
                 "mkdir -p components && printf 'export const Shared = 2;\\n' >> components/Shared.tsx");
    t.start("intro", SessionScope::scene("intro"));
    t.start("outro", SessionScope::scene("outro"));
    ASSERT_TRUE(test::waitUntil([&] { return t.wrote("intro") && t.wrote("outro"); }));
    t.finish("outro", "scene:outro");
    t.finish("intro", "scene:intro");

    Texts made = t.versions();
    made.erase(made.begin());
    EXPECT_EQ(made, (Texts{"agent " + std::string(historytexts::severalAuthors) + "components/Shared.tsx @ -: "
                           "components/Shared.tsx",
                           "agent Animate outro @ scene:outro: scenes/outro/Motion.tsx",
                           "agent Animate intro @ scene:intro: scenes/intro/Motion.tsx"}));
    EXPECT_EQ(t.chat("scene:intro"), (Texts{"user: Animate intro", "assistant: Done."}));
    EXPECT_EQ(t.chat("scene:outro"), (Texts{"user: Animate outro", "assistant: Done."}));
}

/// The agent leaves a job running in the background that writes a file after
/// the turn has ended: the file is the agent's, in a version of its own
/// labelled as its work after the turn, and the person's next version holds
/// nothing of it.
TEST(TurnAuthorshipWithGit, whatAnAgentsBackgroundJobWritesAfterTheTurnIsThatAgentsVersion)
{
    AuthorshipRig t;
    // The job waits for the gate "late" and then writes notes/late.txt.
    t.act("late", "");
    t.act("intro", "printf 'export const motion = 1;\\n' > scenes/intro/Motion.tsx\n"
                   "( read go < \"$tools/late.gate\"; mkdir -p notes; printf 'late\\n' > notes/late.txt ) "
                   "< /dev/null > /dev/null 2>&1 &");
    t.start("intro", SessionScope::scene("intro"));
    ASSERT_TRUE(test::waitUntil([&] { return t.wrote("intro"); }));
    t.finish("intro", "scene:intro");

    ASSERT_EQ(::write(t.gates.at("late"), "go\n", 3), 3);
    const std::string late = "agent " + std::string(VersionPlan::afterTheTurn) + "Animate intro @ scene:intro: notes/late.txt";
    EXPECT_TRUE(test::waitUntil([&] { return t.versions().back() == late; })) << t.versions().back();

    // The person's next version, before the next turn, is of the person's own edit alone.
    t.model->layerEdits().move("title", QPointF(120, 80));
    ASSERT_NO_THROW(test::runTask(t.model->editHistory().recordAllChanges("project")));
    Texts made = t.versions();
    made.erase(made.begin());
    EXPECT_EQ(made, (Texts{"agent Animate intro @ scene:intro: scenes/intro/Motion.tsx", late,
                           "user Moved @ scene:intro: scenes/intro/scene.json"}));
}

/// The agent leaves a job that writes once its gate "late" opens: whatever
/// later turns of the scope do meanwhile, and whether the file is new or one
/// the turn's version already holds, the write is the agent's, in a version of
/// that turn's work after it.
TEST(TurnAuthorshipWithGit, everyWriteOfAnAgentsJobAfterItsTurnIsThatAgentsVersion)
{
    struct Case {
        const char* name;
        const char* job;
        /// Whether a second turn of the scope runs and ends before the job writes.
        bool laterTurn;
        const char* lateFiles;
    };
    const Case cases[] = {
        {"a new file, after a later turn of the scope has ended", "mkdir -p notes; printf 'late\\n' > notes/late.txt",
         true, "notes/late.txt"},
        {"a rewrite of a file the turn's version holds", "printf 'again\\n' > scenes/intro/Motion.tsx", false,
         "scenes/intro/Motion.tsx"},
        {"a rewrite, after a later turn of the scope has ended", "printf 'again\\n' > scenes/intro/Motion.tsx", true,
         "scenes/intro/Motion.tsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuthorshipRig t;
        t.act("late", "");
        t.act("intro", "printf 'export const motion = 1;\\n' > scenes/intro/Motion.tsx\n"
                       "( read go < \"$tools/late.gate\"; " + std::string(c.job) + " ) < /dev/null > /dev/null 2>&1 &");
        t.start("intro", SessionScope::scene("intro"));
        ASSERT_TRUE(test::waitUntil([&] { return t.wrote("intro"); }));
        t.finish("intro", "scene:intro");
        Texts expected{"agent Animate intro @ scene:intro: scenes/intro/Motion.tsx"};
        if (c.laterTurn) {
            t.act("again", "printf 'export const other = 1;\\n' > scenes/intro/Other.tsx");
            t.start("again", SessionScope::scene("intro"));
            ASSERT_TRUE(test::waitUntil([&] { return t.wrote("again"); }));
            t.finish("again", "scene:intro");
            expected.push_back("agent Animate again @ scene:intro: scenes/intro/Other.tsx");
        }

        ASSERT_EQ(::write(t.gates.at("late"), "go\n", 3), 3);
        const std::string late = "agent " + std::string(VersionPlan::afterTheTurn) + "Animate intro @ scene:intro: " +
                                 c.lateFiles;
        EXPECT_TRUE(test::waitUntil([&] { return t.versions().back() == late; }, 10s)) << t.versions().back();
        expected.push_back(late);
        Texts made = t.versions();
        made.erase(made.begin());
        EXPECT_EQ(made, expected);
    }
}

/// The agent writes a file the history cannot hold (inside a folder the person
/// linked to one outside, or with a new line in its name) beside its scene's
/// file: its version holds the rest, the error line names that file, and the
/// scope's next turn makes its version as ever.
TEST(TurnAuthorshipWithGit, aFileTheHistoryCannotHoldFailsAloneAndLeavesNoTurnStuck)
{
    struct Case {
        const char* name;
        const char* write;
        const char* error;
    };
    const Case cases[] = {
        {"inside a linked folder", "printf 'clip\\n' > assets/library/clip.txt",
         "History: left out of the version: assets/library/clip.txt (inside a linked folder)"},
        {"a new line in its name", "mkdir -p notes; printf 'odd\\n' > \"notes/a\nb.txt\"",
         "History: left out of the version: notes/a\\nb.txt (a name the history can't hold)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuthorshipRig t;
        test::TemporaryFolder footage;
        std::filesystem::create_directories(t.project.root() / "assets");
        std::filesystem::create_directory_symlink(footage.path(), t.project.root() / "assets/library");
        t.act("intro", "printf 'export const motion = 1;\\n' > scenes/intro/Motion.tsx\n" + std::string(c.write));
        t.act("again", "printf 'export const other = 1;\\n' > scenes/intro/Other.tsx");
        t.start("intro", SessionScope::scene("intro"));
        ASSERT_TRUE(test::waitUntil([&] { return t.wrote("intro"); }));
        t.finish("intro", "scene:intro");
        ASSERT_TRUE(test::waitUntil([&] { return t.versions().size() >= 3; }, 10s)) << t.versions().back();
        EXPECT_EQ(t.model->editHistory().error(), std::optional<std::string>(c.error));
        EXPECT_TRUE(t.versions().back().starts_with("agent Animate intro @ scene:intro: "));
        EXPECT_NE(t.versions().back().find("scenes/intro/Motion.tsx"), std::string::npos) << t.versions().back();

        t.start("again", SessionScope::scene("intro"));
        ASSERT_TRUE(test::waitUntil([&] { return t.wrote("again"); }));
        t.finish("again", "scene:intro");
        EXPECT_EQ(t.versions().back(), "agent Animate again @ scene:intro: scenes/intro/Other.tsx");
    }
}

/// The agent changes the headline of its scene, the person moves the title
/// while the turn still runs, and the agent then changes the background: three
/// versions of three changes, and each undo takes back one author's, byte for byte.
TEST(TurnAuthorshipWithGit, aPersonsEditBetweenAnAgentsWritesIsAVersionBetweenTheirs)
{
    AuthorshipRig t;
    const std::filesystem::path scene = t.project.root() / "scenes/intro/scene.json";
    std::vector<std::string> states{test::readFile(scene)};
    t.act("intro", R"(sed -i 's/"text":"Hi"/"text":"Hello there"/' scenes/intro/scene.json)",
        R"(sed -i 's/"duration"/"background":"#112233","duration"/' scenes/intro/scene.json)");
    t.start("intro", SessionScope::scene("intro"));
    ASSERT_TRUE(test::waitUntil([&] { return t.wrote("intro"); }));
    states.push_back(test::readFile(scene));
    ASSERT_NE(states[1].find("Hello there"), std::string::npos);

    t.model->layerEdits().move("title", QPointF(120, 80));
    states.push_back(test::readFile(scene));
    ASSERT_NE(states[2], states[1]);
    t.finish("intro", "scene:intro");
    states.push_back(test::readFile(scene));
    ASSERT_NE(states[3].find("#112233"), std::string::npos);

    Texts made = t.versions();
    made.erase(made.begin());
    EXPECT_EQ(made, (Texts{"agent Animate intro @ scene:intro: scenes/intro/scene.json",
                           "user Moved @ scene:intro: scenes/intro/scene.json",
                           "agent Animate intro @ scene:intro: scenes/intro/scene.json"}));

    t.model->setChatScope(ChatScope::scene);
    for (std::size_t undone = 1; undone <= 3; ++undone) {
        SCOPED_TRACE(undone);
        const std::optional<VersionHistory::Position> before = t.model->editHistory().position();
        t.model->navigation().undo();
        // The undo first sees every change the watcher has on its way, then moves.
        ASSERT_TRUE(test::waitUntil([&] { return t.model->editHistory().position() != before; }));
        // The history runs its operations in order: this answer comes after the undo.
        test::runTask(t.model->editHistory().versions()->position("scene:intro"));
        EXPECT_EQ(test::readFile(scene), states[3 - undone]);
    }
}

} // namespace
} // namespace zoetra
