/*
 * Checks how chat logs and agent session ids get from the conversation into `.zoetra/chats.json`
 * and back. Appending changes memory alone; persistChats or a ChatLogWriter puts a snapshot on
 * disk, and readPersistedChats later salvages what it can from the file. A file that holds no JSON
 * object is kept aside before anything new is written. The last tests clear one scope's chat and
 * check that its log, session and approval go while the other scope keeps its own.
 */
#include "app/conversation/ChatLogWriter.hpp"
#include "app/conversation/PersistedChats.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "kit/core/io/FileReading.hpp"
#include "tests/testing/AgentTurnsRig.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Kind = ChatItem::Kind;
using Logs = std::map<std::string, std::vector<ChatItem>>;
using Ids = std::map<std::string, std::string>;

/// A model with a fixture project open, whose `.zoetra` folder exists.
class ChatLogTest : public ::testing::Test {
protected:
    ChatLogTest()
    {
        // Writing this file creates the `.zoetra` folder. Without the folder nothing is persisted,
        // and the tests here would find no chats file.
        project.write(".zoetra/.keep", "");
        model().openProject().reload(project.root());
    }

    AppModel& model() { return rig.model(); }
    std::filesystem::path chatsFile() const { return PersistedChats::location(project.root()); }
    std::string fileText() const { return readWholeFile(chatsFile()); }

    // Declared before the rig, so the model is gone before the project folder it works on.
    test::ProjectFixture project;
    test::ModelRig rig;
};

TEST_F(ChatLogTest, twoScopesSurviveClosingAndReopeningTheProject)
{
    const ChatItem ask = ChatItem::make(Kind::user, "Make the title bigger", "Title");
    const ChatItem step = ChatItem::make(Kind::tool, "Edit \xC2\xB7 scene.tsx");
    // The quotes, the slash and the UTF-8 bytes in these texts have to survive JSON escaping in
    // both directions.
    const ChatItem answer = ChatItem::make(Kind::assistant, "Done \"quoted\" / slashed");
    const ChatItem status = ChatItem::make(Kind::status, "12s \xC2\xB7 $0.05");
    const ChatItem failure = ChatItem::make(Kind::error, "Stopped");
    // Session ids come first, then the logs. "scene:outro" has a log without rows, which must come
    // back as an empty list and not disappear.
    model().conversation().restore({{{"project", "abc-123"}, {"scene:intro", "def-456"}}, {{"scene:outro", {}}}});
    model().conversation().append(ask, "scene:intro");
    model().conversation().append(step, "scene:intro");
    model().conversation().append(answer, "scene:intro");
    model().conversation().append(status, "scene:intro");
    model().conversation().append(failure, "project");
    model().conversation().persistChats();

    const std::string text = fileText();
    // None of the texts contains a line break or a tab, so finding one would mean the JSON was
    // indented.
    EXPECT_EQ(text.find_first_of("\n\t"), std::string::npos) << "compact JSON";
    EXPECT_NE(text.find(R"("scene:outro":[])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("id":")" + ask.id + '"'), std::string::npos) << "upper-case ids: " << text;
    EXPECT_EQ(ask.id, QString::fromStdString(ask.id).toUpper().toStdString());

    // Closing the project and opening it again: another model, the same file.
    rig.dropModel();
    // Reads straight from the file with no model alive, so nothing can come from memory.
    const PersistedChats reopened = readPersistedChats(project.root());
    EXPECT_EQ(reopened.sessionIDs, (Ids{{"project", "abc-123"}, {"scene:intro", "def-456"}}));
    EXPECT_EQ(reopened.chats, (Logs{{"project", {failure}},
                                    {"scene:intro", {ask, step, answer, status}},
                                    {"scene:outro", {}}}));
    EXPECT_EQ(reopened.chats.at("scene:intro").front().layer, "Title");
    // A row made without a layer comes back with none, and not with an empty string.
    EXPECT_EQ(reopened.chats.at("scene:intro").at(1).layer, std::nullopt);
}

TEST(ChatLogWriter, everyWriteItStartedHasLandedOnceItIsGone)
{
    test::ProjectFixture project;
    project.write(".zoetra/.keep", "");
    const ChatItem ask = ChatItem::make(Kind::user, "Keep what I typed");
    PersistedChats chats;
    chats.chats = {{"scene:intro", {ask}}};
    {
        // The callback supplies the target file and the chats to write.
        ChatLogWriter writer([&] { return std::optional(std::pair(PersistedChats::location(project.root()), chats)); },
                             std::make_shared<test::VirtualTimerSource>());
        // The inner block ends right after this ask, and the virtual clock is never advanced. The
        // writer's destructor therefore has to see the write through without help from a timer.
        writer.writeSoon();
    }
    // What a session of the project opened next reads.
    EXPECT_EQ(readPersistedChats(project.root()).chats, (Logs{{"scene:intro", {ask}}}));
}

/// A turn whose work on disk asks for the log again and again costs the main
/// thread one snapshot of it per spacing at most, and the last ask is written.
TEST(ChatLogWriter, writesMadeSoonStartSpacedApartAndTheLastAskIsWritten)
{
    test::ProjectFixture project;
    project.write(".zoetra/.keep", "");
    const auto timers = std::make_shared<test::VirtualTimerSource>();
    PersistedChats chats;
    int snapshots = 0;
    ChatLogWriter writer(
        [&] {
            // Counts how often the log is copied for a write, which is the cost that the spacing
            // limits.
            ++snapshots;
            return std::optional(std::pair(PersistedChats::location(project.root()), chats));
        },
        timers);
    // Waits for the disk work on the thread pool, then advances by zero so that whatever is due at
    // the current virtual time runs. The spacing does not move on.
    const auto landed = [&] {
        QThreadPool::globalInstance()->waitForDone();
        timers->advance(std::chrono::milliseconds(0));
    };
    writer.writeSoon();
    EXPECT_EQ(snapshots, 1) << "the first write starts at once";
    // Asked for while the first write may still be under way, so it has to be remembered and not
    // started.
    writer.writeSoon();
    landed();
    // A hundred more asks within the same spacing collapse into the one write already due.
    for (int ask = 0; ask < 100; ++ask)
        writer.writeSoon();
    // Changed after the earlier asks. The snapshot is taken when a write starts and not when it is
    // asked for, so the second write still contains this row.
    chats.chats = {{"scene:intro", {ChatItem::make(Kind::user, "The last row")}}};
    writer.writeSoon();
    // One millisecond short of the spacing the count is still 1. The next millisecond starts the
    // second write.
    timers->advance(ChatLogWriter::spacing - std::chrono::milliseconds(1));
    landed();
    EXPECT_EQ(snapshots, 1);
    timers->advance(std::chrono::milliseconds(1));
    landed();
    EXPECT_EQ(snapshots, 2);
    EXPECT_EQ(readPersistedChats(project.root()).chats, chats.chats);
    timers->advance(ChatLogWriter::spacing * 4);
    landed();
    EXPECT_EQ(snapshots, 2) << "nothing more was asked for";
}

TEST_F(ChatLogTest, theReaderKeepsWhatItCanOfAFileFromOutside)
{
    // The id is in lower case here, while the expected item below has it in upper case: the reader
    // normalises ids. The second item has its members in another order and one unknown member,
    // which is ignored.
    const std::string good1 = R"({"id":"3f2504e0-4f89-41d3-9a0c-0305e82c3301","kind":"user","text":"Hi","layer":null})";
    const std::string good2 = R"({"kind":"assistant","text":"Hello","id":"3F2504E0-4F89-41D3-9A0C-0305E82C3302","extra":1})";
    struct Case {
        const char* name;
        std::string file;
        PersistedChats expected;
    };
    const ChatItem hi{"3F2504E0-4F89-41D3-9A0C-0305E82C3301", Kind::user, "Hi", std::nullopt};
    const ChatItem hello{"3F2504E0-4F89-41D3-9A0C-0305E82C3302", Kind::assistant, "Hello", std::nullopt};
    // Each expectation lists the session ids first and the chats second. Damage costs the smallest
    // part that holds it: an item, a scope's log or a single id, while the rest of the file is
    // kept.
    const Case cases[] = {
        {"members in any order, lower-case ids",
         R"({"chats":{"project":[)" + good1 + "," + good2 + R"(]},"sessionIDs":{"project":"abc"}})",
         {{{"project", "abc"}}, {{"project", {hi, hello}}}}},
        {"an unknown kind costs only its item",
         R"({"sessionIDs":{},"chats":{"project":[)" + good1 + R"(,{"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3309","kind":"robot","text":"x"},)" + good2 + "]}}",
         {{}, {{"project", {hi, hello}}}}},
        {"items without text or with a bad id are skipped",
         R"({"sessionIDs":{},"chats":{"project":[{"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3309","kind":"user"},{"id":"7","kind":"user","text":"x"},)" + good2 + "]}}",
         {{}, {{"project", {hello}}}}},
        {"a log that is not a list is skipped",
         R"({"sessionIDs":{},"chats":{"project":{"a":1},"scene:a":[)" + good1 + "]}}",
         {{}, {{"scene:a", {hi}}}}},
        {"ids an agent's command line could misread are dropped",
         R"({"sessionIDs":{"project":"--help","scene:a":"a\nb","scene:b":5,"scene:c":"","scene:d":"ok-1"},"chats":{}})",
         {{{"scene:d", "ok-1"}}, {}}},
        {"missing members give empty maps", R"({})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the file of the case before, so the cases do not depend on one another.
        project.write(".zoetra/chats.json", c.file);
        EXPECT_EQ(readPersistedChats(project.root()), c.expected);
        EXPECT_TRUE(std::filesystem::exists(chatsFile())) << "a readable file stays where it is";
        // Keeping a file aside is meant for files that hold no object at all. Bad parts inside an
        // object do not cause it.
        EXPECT_FALSE(std::filesystem::exists(PersistedChats::asideLocation(project.root())));
    }
}

TEST_F(ChatLogTest, oneBadItemKeepsTheGoodOnesThroughTheNextWrite)
{
    const ChatItem kept = ChatItem::make(Kind::user, "Keep me");
    project.write(".zoetra/chats.json",
                  R"({"sessionIDs":{"project":"abc"},"chats":{"project":[)" + kept.toJSON().encoded() +
                      R"(,{"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3309","kind":"robot","text":"x"}]}})");
    // The item of unknown kind is dropped in this read, so the conversation is restored with the
    // good row and the session id.
    const PersistedChats read = readPersistedChats(project.root());
    model().conversation().restore(read);

    const ChatItem added = ChatItem::make(Kind::assistant, "New");
    model().conversation().append(added, "project");
    model().conversation().persistChats();
    // The write replaces the whole file, so the good row has to be in memory by then to be kept.
    // The dropped item does not return.
    EXPECT_EQ(readPersistedChats(project.root()), (PersistedChats{{{"project", "abc"}}, {{"project", {kept, added}}}}));
}

TEST_F(ChatLogTest, aFileThatIsNoJsonObjectIsKeptAsideBeforeTheNextWrite)
{
    // An object cut off in the middle, a list and a bare string: the first does not parse, and the
    // other two are valid JSON without being objects.
    for (const std::string& bytes : {std::string("{\"chats\": [tr"), std::string("[1,2]"), std::string("\"text\"")}) {
        SCOPED_TRACE(bytes);
        // Removes the copy from the round before, so the check below can only pass with a copy
        // made in this round.
        std::filesystem::remove(PersistedChats::asideLocation(project.root()));
        project.write(".zoetra/chats.json", bytes);
        // The read itself puts the bytes aside, before any write has had a chance to replace them.
        EXPECT_EQ(readPersistedChats(project.root()), PersistedChats{});
        EXPECT_EQ(readWholeFile(PersistedChats::asideLocation(project.root())), bytes);

        model().conversation().append(ChatItem::make(Kind::user, "Hi"), "project");
        model().conversation().persistChats();
        EXPECT_EQ(readWholeFile(PersistedChats::asideLocation(project.root())), bytes) << "the write leaves it alone";
        // One model serves all three rounds and gains a row in each, so its log holds 1, 2 and
        // then 3 rows. The file is compared with the model and not with a fixed number.
        EXPECT_EQ(readPersistedChats(project.root()).chats.at("project").size(), model().conversation().chats().at("project").size());
    }
}

TEST_F(ChatLogTest, nothingIsWrittenWithoutAProjectOrWhereTheFolderIsMissing)
{
    test::ModelRig closed;
    closed.model().conversation().append(ChatItem::make(Kind::user, "Hi"), "project");
    // With no project open there is no file to name, and persisting does nothing.
    EXPECT_EQ(closed.model().conversation().persistenceURL(), std::nullopt);
    EXPECT_NO_THROW(closed.model().conversation().persistChats());

    test::ProjectFixture bare; // no .zoetra folder
    test::ModelRig rig2;
    rig2.model().openProject().reload(bare.root());
    // The location is given although the folder does not exist, so having a location does not mean
    // that a write will happen.
    EXPECT_EQ(rig2.model().conversation().persistenceURL(), bare.root() / ".zoetra" / "chats.json");
    rig2.model().conversation().append(ChatItem::make(Kind::user, "Hi"), "project");
    EXPECT_NO_THROW(rig2.model().conversation().persistChats());
    // Persisting does not create the folder. A project without one is left untouched.
    EXPECT_FALSE(std::filesystem::exists(bare.root() / ".zoetra"));
    EXPECT_EQ(rig2.model().conversation().chats().at("project").size(), 1u) << "the log stays in memory";
}

TEST_F(ChatLogTest, appendingNotifiesButWritesNothing)
{
    test::SignalLog log({&model(), &model().conversation()});
    model().conversation().append(ChatItem::make(Kind::user, "Hi"), "scene:intro");
    // Watches the model and the conversation together. One append fires this one signal and no
    // other on either of them.
    EXPECT_EQ(log.fired(), std::set<std::string>{"chatsChanged"});
    EXPECT_FALSE(std::filesystem::exists(chatsFile()));
}

/// The turns alone over their concerns on fakes, with the fixture project
/// loaded and the scene chat of "intro" on screen, with a project chat beside
/// it; both have a log, a conversation id, an agent session and a pending approval.
class ClearChatTest : public ::testing::Test {
protected:
    ClearChatTest()
    {
        project.write(".zoetra/.keep", "");
        rig.openProject.reload(project.root());
        // Selecting the scene and showing the scene chat decide what clearChat() acts on, since it
        // takes no scope.
        rig.selection.selectScene("intro");
        rig.windowState.showChat(ChatScope::scene);
        Conversation& conversation = rig.conversation;
        conversation.restore({{{"project", "p-1"}, {"scene:intro", "s-1"}}, {}});
        conversation.append(projectItem, "project");
        conversation.append(ChatItem::make(Kind::user, "Scene message"), "scene:intro");
        conversation.keepSession("project", projectSession, {});
        conversation.keepSession("scene:intro", sceneSession, {});
        const JSONValue npmTest = JSONValue::object({{"command", "npm test"}});
        // The tasks are kept so that a test can read the answer after the clear. Both requests ask
        // for the same command, so the scope alone tells them apart.
        sceneApproval = rig.approvals.requestApproval("Bash", npmTest, "scene:intro");
        projectApproval = rig.approvals.requestApproval("Bash", npmTest, "project");
    }

    std::string fileText() const { return readWholeFile(PersistedChats::location(project.root())); }

    test::ProjectFixture project;
    test::AgentTurnsRig rig;
    // Kept as a member because the tests compare the stored item as a whole, including its
    // generated id.
    const ChatItem projectItem = ChatItem::make(Kind::user, "Project message");
    std::shared_ptr<test::FakeAgentSession> projectSession = std::make_shared<test::FakeAgentSession>("p-1");
    std::shared_ptr<test::FakeAgentSession> sceneSession = std::make_shared<test::FakeAgentSession>("s-1");
    std::optional<QCoro::Task<bool>> sceneApproval;
    std::optional<QCoro::Task<bool>> projectApproval;
};

TEST_F(ClearChatTest, clearingASceneChatLeavesAnEmptyLogAndNoIdWhileOtherScopesStay)
{
    // Acts on the chat on screen, here "scene:intro".
    rig.turns().clearChat();

    // The cleared scope stays in the file as an empty log, while its session id is removed
    // altogether.
    EXPECT_EQ(readPersistedChats(project.root()),
              (PersistedChats{{{"project", "p-1"}}, {{"project", {projectItem}}, {"scene:intro", {}}}}));
    EXPECT_NE(fileText().find(R"("scene:intro":[])"), std::string::npos);
    EXPECT_EQ(rig.conversation.chats().at("scene:intro"), std::vector<ChatItem>{});
    // The waiting tool call gets an answer and does not stay suspended on a request that is no
    // longer shown.
    EXPECT_FALSE(test::runTask(std::move(*sceneApproval))) << "the scene's request is denied";
    ASSERT_EQ(rig.approvals.pendingApprovals().size(), 1u);
    EXPECT_EQ(rig.approvals.pendingApprovals().front().scope, "project");
    // The scene's session is interrupted exactly once and then forgotten. The project's session is
    // neither interrupted nor replaced.
    EXPECT_EQ(sceneSession->interrupts, 1);
    EXPECT_EQ(projectSession->interrupts, 0);
    EXPECT_EQ(rig.conversation.sessions().count("scene:intro"), 0u);
    EXPECT_EQ(rig.conversation.sessions().at("project"), projectSession);
}

TEST_F(ClearChatTest, clearingDuringARunningTurnLetsTheTurnFinishIntoTheEmptiedLog)
{
    // Marks the scope as busy without a real turn behind it, so nothing in this test releases it.
    test::runTurnsIn(rig.conversation, {"scene:intro"});
    // The turn holds its own reference to its session, as a running turn does.
    const std::shared_ptr<AgentSession> turnSession = sceneSession;
    // Holding the task and the session keeps the turn going after the conversation has let go of
    // its own reference.
    auto turn = turnSession->send(AgentMessage{"Go", std::nullopt});

    rig.turns().clearChat();
    // Clearing interrupts the turn but leaves the scope busy, so a new turn cannot slip in before
    // the old one has ended.
    EXPECT_EQ(rig.conversation.busyScopes(), std::set<std::string>{"scene:intro"})
        << "the turn releases its scope itself";
    EXPECT_EQ(sceneSession->interrupts, 1);

    // The rest of the turn arrives after the clear.
    const ChatItem late = ChatItem::make(Kind::assistant, "Late reply");
    rig.conversation.append(late, "scene:intro");
    rig.conversation.persistChats();
    // Only the late row is there: the message from before the clear does not come back with it.
    EXPECT_EQ(readPersistedChats(project.root()).chats.at("scene:intro"), std::vector<ChatItem>{late});
    // Writing the late row does not bring back the old id "s-1", so the cleared conversation is
    // not resumed from the file.
    EXPECT_EQ(readPersistedChats(project.root()).sessionIDs.count("scene:intro"), 0u);
}

} // namespace
} // namespace zoetra
