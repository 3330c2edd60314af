/*
 * Sends permission questions over HTTP to a real tool server on loopback. A posted tools/call
 * reaches the approve tool, which suspends on the model's approvals until the test resolves the
 * pending request, and the reply then carries "allow" or "deny" as its text. The scope in the
 * query string comes out as the scope of the pending approval. The steps of the test build on one
 * another, because the rule remembered from the first call decides what happens to the later ones.
 */
#include "app/conversation/ToolApprovals.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/server/HTTPServer.hpp"
#include "kit/server/ToolServer.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

const std::string token = "6F1C2B0A-1111-4222-8333-944455556666";

/// The permission tool as the tool host serves it: asks the model, answers
/// "allow" or "deny"; deny without asking once the model is gone.
QCoro::Task<ToolOutput> approve(QPointer<AppModel> model, JSONValue arguments, ToolCallContext context)
{
    // A QPointer turns null when its object is destroyed, so a call arriving after the model's end
    // is denied here instead of dereferencing it.
    if (!model)
        co_return ToolOutput{"deny", {}, false};
    // Plain locals: g++ 12 destroys the temporaries of a conditional
    // expression inside a co_await expression twice.
    const JSONValue* name = arguments.find("tool_name");
    // A missing or non-string tool_name leaves "tool" in place, so asString runs on strings alone.
    std::string tool = "tool";
    if (name && name->isString())
        tool = name->asString();
    // Without an input member the request carries an empty object. A given input is passed on
    // whatever its JSON type.
    JSONValue input = JSONValue::object({});
    if (const JSONValue* given = arguments.find("input"))
        input = *given;
    // The coroutine stays suspended here until the request has an answer, which keeps the HTTP
    // reply open for as long.
    const bool allowed = co_await model->approvals().requestApproval(std::move(tool), std::move(input), context.scope);
    co_return ToolOutput{allowed ? "allow" : "deny", {}, false};
}

/// The real tool server on a loopback port, its approve tool asking the real model.
class ApprovalRoundTripTest : public ::testing::Test {
protected:
    ApprovalRoundTripTest()
    {
        // Loopback requests must go straight to the server, whatever proxy the application would
        // otherwise use.
        network.setProxy(QNetworkProxy::NoProxy);
        model().permissions().setWebAccess(false);
        // The port is known once the server has started, and post() needs it for its URL.
        port = http.start();
    }

    AppModel& model() { return rig.model(); }

    QNetworkReply* post(const std::string& message)
    {
        // %3A is the encoded colon, so the scope "scene%3Aintro" reaches the approval as
        // "scene:intro".
        QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1/mcp?scope=scene%3Aintro").arg(port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + token));
        QNetworkReply* reply = network.post(request, QByteArray::fromStdString(message));
        // The manager owns the reply, so tests keep plain pointers and delete nothing.
        reply->setParent(&network);
        return reply;
    }

    /// Calls approve over /mcp for a Bash command line.
    QNetworkReply* askFor(const std::string& commandLine)
    {
        const JSONValue arguments =
            JSONValue::object({{"tool_name", "Bash"}, {"input", JSONValue::object({{"command", commandLine}})}});
        return post(JSONValue::object({{"jsonrpc", "2.0"},
                                       {"id", 1},
                                       {"method", "tools/call"},
                                       {"params", JSONValue::object({{"name", "approve"}, {"arguments", arguments}})}})
                        .encoded());
    }

    /// The tool's text in a finished reply.
    static std::string answer(QNetworkReply* reply)
    {
        // readAll drains the reply, so this works once per reply. The text sits at
        // result.content[0].text.
        const JSONValue body = JSONValue::decode(reply->readAll().toStdString());
        return body["result"]->find("content")->asArray().at(0).find("text")->asString();
    }

    bool pendingAppears()
    {
        // The post is asynchronous, so the approval shows up some time after askFor returns.
        // Assert on the result before taking front() of the list.
        return test::waitUntil([this] { return !model().approvals().pendingApprovals().empty(); });
    }

    // The order of the members matters: the tool captures the rig's model and the server's handler
    // captures the tools, so each is declared after what it uses and destroyed before it.
    test::ModelRig rig;
    std::shared_ptr<ToolServer> tools = std::make_shared<ToolServer>(
        std::vector<ZoetraTool>{{"approve", "Asks the user. Do not call directly.", JSONValue::object({{"type", "object"}}),
                                 [model = QPointer<AppModel>(&rig.model())](JSONValue arguments, ToolCallContext context) {
                                     return approve(model, std::move(arguments), std::move(context));
                                 }}},
        token, "", [](const QByteArray&, const std::string&, const std::filesystem::path&) -> std::string { return {}; });
    // The handler holds its own shared_ptr, which keeps the tool server alive as long as the
    // handler itself.
    HTTPServer http{[tools = tools](HTTPRequest request) { return tools->handle(std::move(request)); }};
    QNetworkAccessManager network;
    quint16 port = 0;
};

TEST_F(ApprovalRoundTripTest, approveWaitsForTheAnswerAndAlwaysAllowCoversOnlySimpleCommands)
{
    QNetworkReply* first = askFor("git status");
    ASSERT_TRUE(pendingAppears());
    // A copy, since the id is still needed further down, when the request is resolved.
    const PendingApproval request = model().approvals().pendingApprovals().front();
    EXPECT_EQ(request.scope, "scene:intro");
    EXPECT_EQ(request.summary, "git status");

    // The server goes on serving while the call waits.
    QNetworkReply* ping = post(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
    ASSERT_TRUE(test::waitUntil([ping] { return ping->isFinished(); }));
    EXPECT_EQ(ping->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_FALSE(first->isFinished());

    // The first flag allows the call and the second remembers the answer.
    model().approvals().resolveApproval(request.id, true, true);
    ASSERT_TRUE(test::waitUntil([first] { return first->isFinished(); }));
    EXPECT_EQ(answer(first), "allow");

    // The remembered rule answers the same simple command at once...
    QNetworkReply* second = askFor("git log --oneline");
    ASSERT_TRUE(test::waitUntil([second] { return second->isFinished(); }));
    EXPECT_EQ(answer(second), "allow");
    // Still one: the first call asked for attention, and the second was answered by the rule
    // without asking.
    EXPECT_EQ(rig.desktop->attentionRequests, 1);

    // ...but not a compound one.
    QNetworkReply* third = askFor("git status && rm -rf x");
    // The line starts with the same "git status" that was allowed, yet it has to ask again, or "rm
    // -rf x" would run on the strength of the git rule.
    ASSERT_TRUE(pendingAppears());
    EXPECT_EQ(model().approvals().pendingApprovals().front().summary, "git status && rm -rf x");
    model().approvals().resolveApproval(model().approvals().pendingApprovals().front().id, false, false);
    ASSERT_TRUE(test::waitUntil([third] { return third->isFinished(); }));
    EXPECT_EQ(answer(third), "deny");
}

} // namespace
} // namespace zoetra
