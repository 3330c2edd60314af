// Turns of the application model with the real coding agents: Claude Code,
// Codex and OpenCode, installed from npm into tests/npm by the install script,
// each talking to a scripted model service on 127.0.0.1 and to the editor's
// real tool server, which renders with headless Chromium. The model's replies
// are scripted; everything between them (the program, its tools, our harness,
// the tool host, the turn) is the real thing.
#include "app/conversation/Conversation.hpp"
#include "kit/core/chat/ChatItem.hpp"
#include "tests/testing/RealAgentRig.hpp"
#include "tests/testing/RunTask.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <iterator>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::AgentProgram;
using test::ScriptedReply;
using test::ScriptedStep;

constexpr const char* blueScene = R"({"id":"intro","duration":{"ms":1000},"background":"#0000ff"})";
constexpr const char* request = "Make the intro blue";
constexpr const char* reply = "The intro is blue now.";

/// One agent program and how its model asks for the steps of a turn.
struct ProgramCase {
    const char* name;
    AgentProgram program;
    /// The model's replies to the first turn: say something and write the
    /// scene, render a frame through the editor's tools right after the write,
    /// then reply.
    std::function<std::vector<ScriptedReply>(const fs::path& scene)> firstTurn;
    /// The chat after the first turn, with the status line as "status" alone.
    std::vector<std::string> chat;
    /// The names under which the model was offered the editor's tools (as
    /// tools, or in the list of tools it may load); none when the program
    /// reaches them only through the in-project command.
    std::vector<std::string> editorTools;
    /// Frames rendered over the protocol, which come back to the model as images.
    std::size_t framesToTheModel;
};

/// A case prints as its program's name (in test names and failures).
void PrintTo(const ProgramCase& programCase, std::ostream* out) { *out << programCase.name; }

std::string renderCommand() { return ".zoetra/bin/zoetra render_frame t=0.5"; }

const ProgramCase programs[] = {
    {"ClaudeCode", AgentProgram::claudeCode,
     [](const fs::path& scene) {
         return std::vector<ScriptedReply>{
             {ScriptedStep::say("Making it blue."), ScriptedStep::call("Read", JSONValue::object({{"file_path", scene.string()}}))},
             {ScriptedStep::call("Write", JSONValue::object({{"file_path", scene.string()}, {"content", blueScene}}))},
             {ScriptedStep::call("mcp__zoetra__render_frame", JSONValue::object({{"t", 0.5}}))},
             {ScriptedStep::call("Bash", JSONValue::object({{"command", renderCommand()}, {"description", "Render a frame"}}))},
             {ScriptedStep::say(reply)},
         };
     },
     {"user: Make the intro blue", "assistant: Making it blue.", "tool: Read · scene.json", "tool: Write · scene.json",
      "tool: mcp__zoetra__render_frame · mcp__zoetra__render_frame", "tool: Bash · Render a frame",
      "assistant: The intro is blue now.", "status"},
     {"mcp__zoetra__render_frame", "mcp__zoetra__render_strip", "mcp__zoetra__validate", "mcp__zoetra__get_timing",
      "mcp__zoetra__seam_check"},
     1},
    {"Codex", AgentProgram::codex,
     [](const fs::path&) {
         const std::string write = std::string("printf '%s' '") + blueScene + "' > scenes/intro/scene.json";
         return std::vector<ScriptedReply>{
             {ScriptedStep::say("Making it blue."), ScriptedStep::call("exec_command", JSONValue::object({{"cmd", write}}))},
             {ScriptedStep::call("mcp__zoetra.render_frame", JSONValue::object({{"t", 0.5}}))},
             {ScriptedStep::call("exec_command", JSONValue::object({{"cmd", renderCommand()}}))},
             {ScriptedStep::say(reply)},
         };
     },
     // Codex reports a command wrapped in /bin/bash -lc "…"; the step shows the command itself.
     {"user: Make the intro blue", "assistant: Making it blue.",
      std::string("tool: Bash · printf '%s' '") + blueScene + "' > scenes/intro/scene.json",
      "tool: mcp__zoetra__render_frame · render_frame", "tool: Bash · .zoetra/bin/zoetra render_frame t=0.5",
      "assistant: The intro is blue now."},
     {"mcp__zoetra.render_frame", "mcp__zoetra.render_strip", "mcp__zoetra.validate", "mcp__zoetra.get_timing",
      "mcp__zoetra.seam_check"},
     1},
    {"OpenCode", AgentProgram::openCode,
     [](const fs::path& scene) {
         return std::vector<ScriptedReply>{
             {ScriptedStep::say("Making it blue."), ScriptedStep::call("read", JSONValue::object({{"filePath", scene.string()}}))},
             {ScriptedStep::call("write", JSONValue::object({{"filePath", scene.string()}, {"content", blueScene}}))},
             {ScriptedStep::call("bash", JSONValue::object({{"command", renderCommand()}, {"description", "Render a frame"}}))},
             {ScriptedStep::say(reply)},
         };
     },
     {"user: Make the intro blue", "assistant: Making it blue.", "tool: Read · scene.json",
      "tool: Write · scene.json", "tool: Bash · Render a frame", "assistant: The intro is blue now.", "status"},
     {},
     0},
};

/// The chat of `key` as "kind: text" lines; a status line as its kind alone (its time varies).
std::vector<std::string> chatLines(const AppModel& model, const std::string& key)
{
    std::vector<std::string> lines;
    if (!model.conversation().chats().contains(key))
        return lines;
    for (const ChatItem& item : model.conversation().chats().at(key))
        lines.push_back(item.kind == ChatItem::Kind::status ? "status" : std::string(kindName(item.kind)) + ": " + item.text);
    return lines;
}

/// The tool names a request offered the model, whatever its dialect.
std::vector<std::string> offeredTools(const test::ReceivedRequest& request)
{
    std::vector<std::string> names;
    for (const JSONValue& tool : request.json.find("tools")->asArray()) {
        if (const JSONValue* name = tool.find("name"); name && name->isString())
            names.push_back(name->asString());
        if (const JSONValue* function = tool.find("function"))
            if (const JSONValue* name = function->find("name"); name && name->isString())
                names.push_back(name->asString());
        if (const JSONValue* inner = tool.find("tools"); inner && inner->isArray())
            for (const JSONValue& each : inner->asArray())
                if (const JSONValue* name = each.find("name"); name && name->isString())
                    names.push_back(tool.find("name")->asString() + "." + name->asString());
    }
    return names;
}

/// The PNG images inside a request (base64 texts anywhere in it).
std::vector<QImage> imagesIn(const test::ReceivedRequest& request)
{
    std::vector<QImage> images;
    std::string texts = test::allTexts(request.json);
    std::size_t at = 0;
    while ((at = texts.find("iVBORw0KGgo", at)) != std::string::npos) {
        const std::size_t end = texts.find('\n', at);
        const QByteArray data = QByteArray::fromStdString(texts.substr(at, end - at));
        const auto comma = data.indexOf(',');
        images.push_back(QImage::fromData(QByteArray::fromBase64(comma >= 0 ? data.mid(comma + 1) : data), "PNG"));
        at = end;
    }
    return images;
}

/// The images the in-project command saved.
std::vector<fs::path> savedRenders(const fs::path& root)
{
    std::vector<fs::path> files;
    if (fs::exists(root / ".zoetra" / "renders"))
        for (const auto& entry : fs::directory_iterator(root / ".zoetra" / "renders"))
            if (entry.path().extension() == ".png") // beside the marks of the turns
                files.push_back(entry.path());
    return files;
}

class RealAgentTurn : public ::testing::TestWithParam<ProgramCase> {
protected:
    RealAgentTurn() : rig(GetParam().program) {}

    void SetUp() override
    {
        ASSERT_FALSE(rig.executable().empty()) << "run scripts/install-deps.sh";
        ASSERT_TRUE(rig.launch());
        ASSERT_TRUE(rig.model().agentAvailability().installation()) << "the agent was not found on the PATH";
        ASSERT_EQ(rig.model().currentScopeKey(), "scene:intro");
    }

    std::string token() const
    {
        return JSONValue::decode(test::readFile(rig.project.root() / ".zoetra" / "server.json"))["token"]->asString();
    }
    std::vector<Checkpoint> versions()
    {
        return test::runTask(rig.model().editHistory().versions()->position("scene:intro")).versions;
    }

    test::RealAgentRig rig;
};

TEST_P(RealAgentTurn, writesTheSceneRendersItThroughTheEditorsToolsAndResumesInTheNextTurn)
{
    const fs::path scene = rig.project.root() / "scenes" / "intro" / "scene.json";
    rig.service.script(GetParam().firstTurn(scene));
    const std::size_t versionsBefore = versions().size();

    ASSERT_TRUE(rig.turn(request)) << ::testing::PrintToString(chatLines(rig.model(), "scene:intro"));
    EXPECT_EQ(chatLines(rig.model(), "scene:intro"), GetParam().chat);
    EXPECT_EQ(rig.service.repliesLeft(), 0u);
    EXPECT_EQ(test::readFile(scene), blueScene);

    // The model saw the message, the turn's context and, when the program
    // reaches them that way, the editor's tools.
    const auto turns = rig.service.turnRequests();
    ASSERT_FALSE(turns.empty());
    const std::string firstRequest = test::allTexts(turns.front().json);
    EXPECT_NE(firstRequest.find(request), std::string::npos);
    EXPECT_NE(firstRequest.find("This is a Scene session for scenes/intro/"), std::string::npos);
    const std::vector<std::string> offered = offeredTools(turns.front());
    for (const std::string& tool : GetParam().editorTools) {
        const bool named = std::find(offered.begin(), offered.end(), tool) != offered.end() ||
                           firstRequest.find(tool) != std::string::npos;
        EXPECT_TRUE(named) << tool << " in " << ::testing::PrintToString(offered);
    }

    // The frames the agent rendered, over the protocol and through the
    // in-project command, show the scene it wrote.
    std::vector<QImage> frames = imagesIn(turns.back()); // the last request carries the whole turn
    EXPECT_EQ(frames.size(), GetParam().framesToTheModel);
    const std::vector<fs::path> saved = savedRenders(rig.project.root());
    ASSERT_EQ(saved.size(), 1u);
    frames.push_back(QImage(QString::fromStdString(saved.front().string()), "PNG"));
    for (const QImage& frame : frames) {
        EXPECT_EQ(frame.size(), QSize(1280, 720));
        EXPECT_EQ(frame.pixelColor(640, 360).name(), "#0000ff");
    }

    // The token reached the program outside its command line.
    EXPECT_EQ(rig.commandLines().find(token()), std::string::npos);

    // One agent version for the scene's chat.
    const std::vector<Checkpoint> after = versions();
    ASSERT_EQ(after.size(), versionsBefore + 1);
    EXPECT_EQ(after.front().source, Checkpoint::Source::agent);
    EXPECT_EQ(after.front().scope, "scene:intro");
    EXPECT_EQ(after.front().message, request);

    // The next turn resumes the conversation.
    const auto sessionID = rig.model().conversation().sessionIDs().find("scene:intro");
    ASSERT_NE(sessionID, rig.model().conversation().sessionIDs().end());
    const std::size_t requestsBefore = rig.service.turnRequests().size();
    rig.service.script({{ScriptedStep::say("It stays blue.")}});
    ASSERT_TRUE(rig.turn("Keep it"));
    EXPECT_EQ(chatLines(rig.model(), "scene:intro").back() == "status" ? *(chatLines(rig.model(), "scene:intro").end() - 2)
                                                                        : chatLines(rig.model(), "scene:intro").back(),
              "assistant: It stays blue.");
    const auto later = rig.service.turnRequests();
    ASSERT_GT(later.size(), requestsBefore);
    const std::string resumed = test::allTexts(later[requestsBefore].json);
    EXPECT_NE(resumed.find("Keep it"), std::string::npos);
    EXPECT_NE(resumed.find(request), std::string::npos) << "the first turn's message";
    EXPECT_NE(resumed.find(reply), std::string::npos) << "the first turn's reply";
    EXPECT_EQ(rig.model().conversation().sessionIDs().at("scene:intro"), sessionID->second);
}

TEST_P(RealAgentTurn, aFailingModelServiceEndsTheTurnWithAnErrorAfterTheRetriesAndFreesTheScope)
{
    rig.service.failWith = 500;
    ASSERT_TRUE(rig.turn(request));
    const std::vector<std::string> chat = chatLines(rig.model(), "scene:intro");
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ(chat.front(), "user: Make the intro blue");
    // One failure, one row: the error, not also a reply or the agent's exit status.
    std::vector<std::string> replies;
    std::copy_if(chat.begin(), chat.end(), std::back_inserter(replies), [](const std::string& line) {
        return !line.starts_with("user: ") && line != "status";
    });
    ASSERT_EQ(replies.size(), 1u) << ::testing::PrintToString(chat);
    EXPECT_TRUE(replies.front().starts_with("error: ")) << replies.front();
    for (const std::string& line : chat)
        EXPECT_EQ(line.find("Reconnecting"), std::string::npos) << "a retry notice is not the turn's error";
    EXPECT_TRUE(rig.model().conversation().busyScopes().empty());
    // The program retried (Codex saying so on its output) before the turn ended.
    EXPECT_GE(rig.service.requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Programs, RealAgentTurn, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

/// Claude Code asking the user through the editor's approve tool. Edits inside
/// the project go ahead without asking; a write anywhere else asks.
class RealAgentApproval : public ::testing::Test {
protected:
    test::RealAgentRig rig{AgentProgram::claudeCode};
    test::TemporaryFolder elsewhere;
};

TEST_F(RealAgentApproval, aDeniedWriteLeavesTheFileAsItWasAndTheAgentSaysSo)
{
    ASSERT_FALSE(rig.executable().empty()) << "run scripts/install-deps.sh";
    ASSERT_TRUE(rig.launch());
    const fs::path outside = elsewhere.path() / "palette.json";
    rig.service.script({
        {ScriptedStep::say("Saving the palette."),
         ScriptedStep::call("Write", JSONValue::object({{"file_path", outside.string()}, {"content", "{}"}}))},
        {ScriptedStep::say("You declined, so I left the palette alone.")},
    });
    rig.model().turns().send(request);
    ASSERT_TRUE(test::waitUntil([this] { return !rig.model().approvals().pendingApprovals().empty() || rig.model().conversation().busyScopes().empty(); },
                                test::realTurnLimit));
    ASSERT_FALSE(rig.model().approvals().pendingApprovals().empty()) << ::testing::PrintToString(chatLines(rig.model(), "scene:intro"));
    const PendingApproval asked = rig.model().approvals().pendingApprovals().front();
    EXPECT_EQ(asked.tool, "Write");
    EXPECT_EQ(asked.summary, outside.string());
    EXPECT_EQ(asked.scope, "scene:intro");
    rig.model().approvals().resolveApproval(asked.id, false, false);
    ASSERT_TRUE(test::waitUntil([this] { return rig.model().conversation().busyScopes().empty(); }, test::realTurnLimit));

    EXPECT_FALSE(fs::exists(outside));
    const auto turns = rig.service.turnRequests();
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_NE(test::allTexts(turns.back().json).find("The user declined this in Reelcraft."), std::string::npos);
    const std::vector<std::string> chat = chatLines(rig.model(), "scene:intro");
    EXPECT_NE(std::find(chat.begin(), chat.end(), "assistant: You declined, so I left the palette alone."), chat.end())
        << ::testing::PrintToString(chat);
}

} // namespace
} // namespace zoetra
