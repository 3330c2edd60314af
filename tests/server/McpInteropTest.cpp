// The official MCP TypeScript SDK client (tests/npm) talks to a real server.

#include "kit/server/HTTPServer.hpp"
#include "kit/server/ToolServer.hpp"
#include "kit/support/Completion.hpp"
#include "testing/WaitUntil.hpp"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// What the "wait" tool went through: "idle" before it ran, "waiting" while it
/// runs, then how it ended.
struct Waits {
    std::string status = "idle";
};

/// Runs until its caller is cancelled (the client cancelled the request or hung up).
QCoro::Task<ToolOutput> waitForCancellation(TaskGuard caller, std::shared_ptr<Waits> waits)
{
    waits->status = "waiting";
    const Completion<Done> cancelled;
    const TaskGuard::Waker waker = caller.onCancel([cancelled] { cancelled.resolve(Done{}); });
    co_await cancelled;
    waits->status = "cancelled";
    co_return ToolOutput{"stopped", {}, true, {}};
}

std::vector<ZoetraTool> interopTools(std::shared_ptr<Waits> waits = std::make_shared<Waits>())
{
    const JSONValue addSchema = JSONValue::object({
        {"type", "object"},
        {"properties", JSONValue::object({{"a", JSONValue::object({{"type", "number"}})}, {"b", JSONValue::object({{"type", "number"}})}})},
        {"required", JSONValue::array({"a", "b"})},
    });
    const JSONValue noArguments = JSONValue::object({{"type", "object"}});
    return {
        {"add", "Adds two numbers.", addSchema,
         [](JSONValue arguments, ToolCallContext) -> QCoro::Task<ToolOutput> {
             const double sum = arguments["a"]->asNumber() + arguments["b"]->asNumber();
             co_return ToolOutput{"sum=" + std::to_string(static_cast<int>(sum)), {QByteArray("PNG")}, false, {}};
         },
         "Add", JSONValue::object({{"readOnlyHint", true}, {"destructiveHint", false}})},
        {"fail", "Always fails.", noArguments,
         [](JSONValue, ToolCallContext) -> QCoro::Task<ToolOutput> {
             throw Error("Nothing to render.");
             co_return ToolOutput{};
         }},
        {"wait", "Runs until cancelled.", noArguments,
         [waits](JSONValue, ToolCallContext context) { return waitForCancellation(*context.caller, waits); }},
        {"status", "How the last wait went.", noArguments,
         [waits](JSONValue, ToolCallContext) -> QCoro::Task<ToolOutput> { co_return ToolOutput{waits->status, {}, false, {}}; }},
    };
}

TEST(McpInterop, officialClientNegotiatesListsCallsCancelsAndIsRefusedAsTheProtocolSays)
{
    const QString node = QStandardPaths::findExecutable("node");
    ASSERT_FALSE(node.isEmpty()) << "node is installed by scripts/install-deps.sh";
    const QString script = QString(ZOETRA_TEST_SOURCE_DIR) + "/npm/mcp-interop.mjs";

    const auto waits = std::make_shared<Waits>();
    const auto tools = std::make_shared<ToolServer>(interopTools(waits), "SECRET-TOKEN", "Use add.",
                                                    [](const QByteArray&, const std::string&, const std::filesystem::path&) { return std::string(); });
    HTTPServer server([tools](HTTPRequest request) { return tools->handle(std::move(request)); });
    server.checkHeadsWith([tools](const HTTPRequest& head) { return tools->checkHead(head); });
    const quint16 port = server.start();

    QProcess client;
    client.start(node, {script, QString("http://127.0.0.1:%1/mcp").arg(port), "SECRET-TOKEN"});
    ASSERT_TRUE(client.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&client] { return client.state() == QProcess::NotRunning; }, std::chrono::minutes(2)))
        << "the client did not finish";
    const QByteArray errors = client.readAllStandardError();
    ASSERT_EQ(client.exitCode(), 0) << errors.toStdString();

    const JSONValue seen = JSONValue::decode(client.readAllStandardOutput().trimmed().toStdString());
    EXPECT_EQ(seen["server"], JSONValue::object({{"name", "zoetra"}, {"version", "0.1.0"}}));
    EXPECT_EQ(seen["instructions"], JSONValue("Use add."));
    ASSERT_EQ(seen["tools"]->asArray().size(), 4u);
    EXPECT_EQ(seen["tools"]->asArray()[0]["name"], JSONValue("add"));
    EXPECT_EQ(seen["tools"]->asArray()[0]["inputSchema"], interopTools()[0].inputSchema);
    EXPECT_EQ(seen["sum"], JSONValue::object({
                               {"content", JSONValue::array({JSONValue::object({{"type", "text"}, {"text", "sum=5"}}),
                                                             JSONValue::object({{"type", "image"}, {"data", "UE5H"}, {"mimeType", "image/png"}})})},
                               {"isError", false},
                           }));
    EXPECT_EQ(seen["failure"], JSONValue::object({
                                   {"content", JSONValue::array({JSONValue::object({{"type", "text"}, {"text", "Nothing to render."}})})},
                                   {"isError", true},
                               }));
    EXPECT_EQ(seen["unknown"]->find("code")->asNumber(), -32602);

    // The client asks for its latest version and accepts the server's.
    EXPECT_EQ(seen["protocolVersion"], JSONValue("2025-06-18"));
    EXPECT_EQ(seen["versions"], JSONValue::object({{"2025-06-18", "2025-06-18"},
                                                   {"2025-03-26", "2025-03-26"},
                                                   {"2024-11-05", "2024-11-05"},
                                                   {"2025-11-25", "2025-06-18"},
                                                   {"bogus", "2025-06-18"}}));
    EXPECT_EQ(seen["tools"]->asArray()[0]["title"], JSONValue("Add"));
    EXPECT_EQ(seen["tools"]->asArray()[0]["annotations"], JSONValue::object({{"readOnlyHint", true}, {"destructiveHint", false}}));

    // The cancelled call stopped in the server.
    EXPECT_EQ(seen["cancelled"], JSONValue(true));
    EXPECT_EQ(seen["afterCancel"], JSONValue("cancelled"));
    EXPECT_EQ(waits->status, "cancelled");

    // Refusals come as HTTP errors the client names, not as a login flow.
    EXPECT_EQ(seen["unsupportedVersion"]->find("code")->asNumber(), 400) << seen["unsupportedVersion"]->encoded();
    EXPECT_EQ(seen["wrongToken"]->find("code")->asNumber(), 401) << seen["wrongToken"]->encoded();
}

} // namespace
} // namespace zoetra
