// The official MCP TypeScript SDK client (tests/npm) talks to a real server.

#include "kit/server/HTTPServer.hpp"
#include "kit/server/ToolServer.hpp"
#include "testing/WaitUntil.hpp"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

std::vector<ZoetraTool> interopTools()
{
    const JSONValue addSchema = JSONValue::object({
        {"type", "object"},
        {"properties", JSONValue::object({{"a", JSONValue::object({{"type", "number"}})}, {"b", JSONValue::object({{"type", "number"}})}})},
        {"required", JSONValue::array({"a", "b"})},
    });
    return {
        {"add", "Adds two numbers.", addSchema,
         [](JSONValue arguments, ToolCallContext) -> QCoro::Task<ToolOutput> {
             const double sum = arguments["a"]->asNumber() + arguments["b"]->asNumber();
             co_return ToolOutput{"sum=" + std::to_string(static_cast<int>(sum)), {QByteArray("PNG")}, false};
         }},
        {"fail", "Always fails.", JSONValue::object({{"type", "object"}}),
         [](JSONValue, ToolCallContext) -> QCoro::Task<ToolOutput> {
             throw Error("Nothing to render.");
             co_return ToolOutput{};
         }},
    };
}

TEST(McpInterop, officialClientInitializesListsAndCallsTools)
{
    const QString node = QStandardPaths::findExecutable("node");
    ASSERT_FALSE(node.isEmpty()) << "node is installed by scripts/install-deps.sh";
    const QString script = QString(ZOETRA_TEST_SOURCE_DIR) + "/npm/mcp-interop.mjs";

    const auto tools = std::make_shared<ToolServer>(interopTools(), "SECRET-TOKEN", "Use add.",
                                                    [](const QByteArray&, const std::string&, const std::filesystem::path&) { return std::string(); });
    HTTPServer server([tools](HTTPRequest request) { return tools->handle(std::move(request)); });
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
    ASSERT_EQ(seen["tools"]->asArray().size(), 2u);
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
}

} // namespace
} // namespace zoetra
