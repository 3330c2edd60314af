#include "kit/server/ToolServer.hpp"

#include "kit/support/Completion.hpp"
#include "testing/RunTask.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

const std::string token = "6F1C2B0A-1111-4222-8333-944455556666";

struct Recorder {
    std::vector<std::pair<JSONValue, std::optional<std::string>>> calls;
};

std::vector<ZoetraTool> testTools(std::shared_ptr<Recorder> recorder)
{
    const auto record = [recorder](std::string name) {
        return [recorder, name](JSONValue arguments, ToolCallContext context) -> QCoro::Task<ToolOutput> {
            recorder->calls.emplace_back(arguments, context.scope);
            co_return ToolOutput{name + " ran", {}, false};
        };
    };
    return {
        {"render_frame", "Renders a frame.", JSONValue::object({{"type", "object"}}), record("render_frame")},
        {"pictures", "Two images.", JSONValue::object({{"type", "object"}}),
         [](JSONValue, ToolCallContext) -> QCoro::Task<ToolOutput> { co_return ToolOutput{"", {"PNG1", "PNG2"}, false}; },
         "Pictures", JSONValue::object({{"readOnlyHint", true}})},
        {"explode", "Always fails.", JSONValue::object({}),
         [](JSONValue, ToolCallContext) -> QCoro::Task<ToolOutput> {
             throw Error("The scene \"intro\" does not exist.");
             co_return ToolOutput{};
         }},
        {"approve", "Asks the user. Do not call directly.", JSONValue::object({}), record("approve")},
    };
}

class ToolServerTest : public ::testing::Test {
protected:
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    ToolServer server{testTools(recorder), token, "Use the tools.", [](const QByteArray& png, const std::string& name, const std::filesystem::path&) -> std::string {
                          if (png == "PNG2")
                              throw Error("The disk is full.");
                          return "/renders/" + name + ".png";
                      }};

    HTTPResponse request(std::string method, std::string path, std::string body = {},
                         std::map<std::string, std::string> headers = {{"authorization", "Bearer " + token}}, std::uint16_t port = 0)
    {
        return test::runTask(server.handle(
            HTTPRequest{std::move(method), std::move(path), std::move(headers), QByteArray::fromStdString(body), {}, port}));
    }

    JSONValue rpc(const std::string& body)
    {
        const HTTPResponse response = request("POST", "/mcp", body);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.headers, (std::map<std::string, std::string>{{"Content-Type", "application/json"}}));
        return JSONValue::decode(response.body.toStdString());
    }
};

TEST_F(ToolServerTest, routesAndAuthorizes)
{
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;
        int status;
        std::string body;
    };
    const std::map<std::string, std::string> bearer{{"authorization", "Bearer " + token}};
    const std::string hostRefused = "forbidden: the Host header must name this server on the loopback address";
    const Case cases[] = {
        {"health needs no token", "PUT", "/health?token=wrong", {}, 200, "ok"},
        {"no token", "POST", "/mcp", {}, 401, "unauthorized"},
        {"lower-case bearer", "GET", "/mcp", {{"authorization", "bearer " + token}}, 401, "unauthorized"},
        {"token prefix only", "GET", "/mcp", {{"authorization", "Bearer " + token.substr(0, 10)}}, 401, "unauthorized"},
        {"wrong header, right query", "GET", "/mcp?token=" + token, {{"authorization", "Bearer nope"}}, 405, ""},
        {"right header, wrong query", "GET", "/mcp?token=nope", bearer, 405, ""},
        {"GET /mcp", "GET", "/mcp", bearer, 405, ""},
        {"DELETE /mcp", "DELETE", "/mcp", bearer, 405, ""},
        {"GET /mcp without token", "GET", "/mcp", {}, 401, "unauthorized"},
        {"PUT /mcp", "PUT", "/mcp", bearer, 404, "not found"},
        {"lower-case method", "post", "/mcp", bearer, 404, "not found"},
        {"GET on the command endpoint", "GET", "/cli/render_frame", bearer, 404, "not found"},
        {"web page origin", "POST", "/mcp", {{"authorization", "Bearer " + token}, {"origin", "null"}}, 403, "forbidden"},
        {"loopback host with the port", "GET", "/mcp", {{"authorization", "Bearer " + token}, {"host", "127.0.0.1:4711"}}, 405, ""},
        {"localhost in any case", "GET", "/mcp", {{"authorization", "Bearer " + token}, {"host", "LocalHost:4711"}}, 405, ""},
        {"IPv6 loopback", "GET", "/mcp", {{"authorization", "Bearer " + token}, {"host", "[::1]:4711"}}, 405, ""},
        {"loopback host without a port", "GET", "/mcp", {{"authorization", "Bearer " + token}, {"host", "localhost"}}, 405, ""},
        {"rebound name", "GET", "/health", {{"host", "evil.example:4711"}}, 403, hostRefused},
        {"loopback host on another port", "POST", "/mcp", {{"authorization", "Bearer " + token}, {"host", "127.0.0.1:80"}}, 403, hostRefused},
        {"a name ending like localhost", "POST", "/mcp", {{"authorization", "Bearer " + token}, {"host", "evil.localhost:4711"}}, 403, hostRefused},
        {"supported protocol version", "GET", "/mcp", {{"authorization", "Bearer " + token}, {"mcp-protocol-version", "2025-03-26"}}, 405, ""},
        {"unsupported protocol version", "POST", "/mcp", {{"authorization", "Bearer " + token}, {"mcp-protocol-version", "1999-01-01"}}, 400,
         R"({"error":{"code":-32000,"message":"Bad Request: Unsupported protocol version: 1999-01-01"},"id":null,"jsonrpc":"2.0"})"},
        {"protocol version header needs the token first", "POST", "/mcp", {{"mcp-protocol-version", "1999-01-01"}}, 401, "unauthorized"},
    };
    for (const Case& c : cases) {
        const HTTPResponse response = request(c.method, c.path, "", c.headers, 4711);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(response.body.toStdString(), c.body) << c.name;
        // A refused token names the scheme to use, so that clients do not start a login flow.
        EXPECT_EQ(response.headers.contains("WWW-Authenticate"), c.status == 401) << c.name;
        if (c.status == 401) {
            EXPECT_EQ(response.headers.at("WWW-Authenticate"), "Bearer");
        }
        // The head alone decides health, refusals and nothing else, as the whole request does.
        const std::optional<HTTPResponse> early = server.checkHead(HTTPRequest{c.method, c.path, c.headers, {}, {}, 4711});
        const bool decidedByHead = c.status == 400 || c.status == 401 || c.status == 403 || c.path.starts_with("/health");
        ASSERT_EQ(early.has_value(), decidedByHead) << c.name;
        if (early) {
            EXPECT_EQ(early->body.toStdString(), c.body) << c.name;
        }
    }
}

TEST(ToolServer, handsTheCallerOfARequestOnToTheTool)
{
    auto seen = std::make_shared<std::optional<TaskGuard>>();
    const ZoetraTool watcher{"watch", "Notes its caller.", JSONValue::object({}),
                             [seen](JSONValue, ToolCallContext context) -> QCoro::Task<ToolOutput> {
                                 *seen = context.caller;
                                 co_return ToolOutput{"ok", {}, false};
                             }};
    const ToolServer server({watcher}, token, "", [](const QByteArray&, const std::string&, const std::filesystem::path&) { return std::string(); });
    TaskSlot connection;
    HTTPRequest request{"POST", "/cli/watch", {{"authorization", "Bearer " + token}}, {}, connection.start()};
    test::runTask(server.handle(std::move(request)));
    ASSERT_TRUE(seen->has_value());
    EXPECT_FALSE((*seen)->cancelled());
    connection.cancel();
    EXPECT_TRUE((*seen)->cancelled()) << "the tool learns that its caller hung up";
}

TEST_F(ToolServerTest, answersJsonRpcMessages)
{
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        {"not JSON", "{", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"JSON then a NUL byte and more", std::string(R"({"id":1,"method":"ping"})") + std::string(1, '\0') + "garbage",
         R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"batch", R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
        {"not an object", "7", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
        {"method not text", R"({"id":1,"method":5})", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":1,"jsonrpc":"2.0"})"},
        {"no method", R"({"id":"q","params":{}})", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":"q","jsonrpc":"2.0"})"},
        {"no method, an id that is no id", R"({"id":[1],"params":{}})", R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
        {"unknown method", R"({"id":"a","method":"resources/list"})",
         R"({"error":{"code":-32601,"message":"Method not found: resources/list"},"id":"a","jsonrpc":"2.0"})"},
        {"ping with null id", R"({"id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {"initialize without params", R"({"id":1,"method":"initialize"})",
         R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"instructions":"Use the tools.","protocolVersion":"2025-06-18","serverInfo":{"name":"zoetra","version":"0.1.0"}}})"},
        {"unknown tool", R"({"id":3,"method":"tools/call","params":{"name":"nope"}})",
         R"({"error":{"code":-32602,"message":"Unknown tool"},"id":3,"jsonrpc":"2.0"})"},
        {"tool name not text", R"({"id":4,"method":"tools/call","params":{"name":1}})",
         R"({"error":{"code":-32602,"message":"Unknown tool"},"id":4,"jsonrpc":"2.0"})"},
        {"arguments an array", R"({"id":7,"method":"tools/call","params":{"name":"render_frame","arguments":[1]}})",
         R"({"error":{"code":-32602,"message":"Invalid params: arguments must be an object"},"id":7,"jsonrpc":"2.0"})"},
        {"arguments a text", R"({"id":8,"method":"tools/call","params":{"name":"render_frame","arguments":"t=1"}})",
         R"({"error":{"code":-32602,"message":"Invalid params: arguments must be an object"},"id":8,"jsonrpc":"2.0"})"},
        {"tool that throws", R"({"id":5,"method":"tools/call","params":{"name":"explode"}})",
         R"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"The scene \"intro\" does not exist.","type":"text"}],"isError":true}})"},
        {"images after an empty text", R"({"id":6,"method":"tools/call","params":{"name":"pictures"}})",
         R"({"id":6,"jsonrpc":"2.0","result":{"content":[{"text":"","type":"text"},{"data":"UE5HMQ==","mimeType":"image/png","type":"image"},{"data":"UE5HMg==","mimeType":"image/png","type":"image"}],"isError":false}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rpc(c.body), JSONValue::decode(c.expected)) << c.name;
    EXPECT_TRUE(recorder->calls.empty()) << "a call refused for its arguments ran the tool";
}

TEST_F(ToolServerTest, initializeAnswersTheAskedVersionWhenSpokenElseTheLatest)
{
    struct Case {
        const char* name;
        std::string params;
        std::string answered;
    };
    const Case cases[] = {
        {"2025-06-18", R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
        {"2025-03-26", R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
        {"2024-11-05", R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
        {"a later version", R"({"protocolVersion":"2025-11-25"})", "2025-06-18"},
        {"a bogus text", R"({"protocolVersion":"bogus"})", "2025-06-18"},
        {"a number", R"({"protocolVersion":7})", "2025-06-18"},
        {"no version", "{}", "2025-06-18"},
    };
    for (const Case& c : cases) {
        const JSONValue answer = rpc(R"({"id":2,"method":"initialize","params":)" + c.params + "}");
        ASSERT_TRUE(answer["result"]) << c.name;
        EXPECT_EQ(answer["result"]->find("protocolVersion")->asString(), c.answered) << c.name;
    }
    EXPECT_EQ(ToolServer::protocolVersions(), (std::vector<std::string>{"2025-06-18", "2025-03-26", "2024-11-05"}));
}

/// The calls of the "watch" tool: how each ended, and the wake-ups that release them.
struct Watched {
    std::map<std::string, std::string> ended;
    std::vector<Completion<Done>> wakeUps;
};

/// Waits until `caller` is cancelled or the test releases it, and notes which came first under `name`.
QCoro::Task<ToolOutput> watchUntilReleased(std::string name, TaskGuard caller, std::shared_ptr<Watched> watched)
{
    const Completion<Done> woken;
    watched->wakeUps.push_back(woken);
    const TaskGuard::Waker waker = caller.onCancel([woken] { woken.resolve(Done{}); });
    co_await woken;
    watched->ended[name] = caller.cancelled() ? "cancelled" : "released";
    co_return ToolOutput{name, {}, false, {}};
}

TEST_F(ToolServerTest, aCancellationStopsTheCallItNamesOfItsScope)
{
    // Each call of "watch" waits until it is cancelled or released.
    auto watched = std::make_shared<Watched>();
    const ZoetraTool watcher{"watch", "Waits.", JSONValue::object({}),
                             [watched](JSONValue arguments, ToolCallContext context) {
                                 return watchUntilReleased(arguments["name"]->asString(), *context.caller, watched);
                             }};
    const ToolServer watching({watcher}, token, "", [](const QByteArray&, const std::string&, const std::filesystem::path&) { return std::string(); });
    const auto post = [&](const std::string& path, const std::string& body) {
        return watching.handle(HTTPRequest{"POST", path, {{"authorization", "Bearer " + token}}, QByteArray::fromStdString(body), {}});
    };
    const auto call = [&](const std::string& scope, const std::string& id, const std::string& name) {
        return post("/mcp?scope=" + scope, R"({"id":)" + id + R"(,"method":"tools/call","params":{"name":"watch","arguments":{"name":")" + name + R"("}}})");
    };
    auto numbered = call("project", "5", "number five");
    auto texted = call("project", R"("5")", "text five");
    auto otherScope = call("scene:a", "5", "other scope");
    QCoreApplication::processEvents();

    const HTTPResponse cancelled = test::runTask(post("/mcp?scope=project", R"({"method":"notifications/cancelled","params":{"requestId":5,"reason":"user"}})"));
    EXPECT_EQ(cancelled.status, 202);
    EXPECT_TRUE(test::waitUntil([&] { return watched->ended.contains("number five"); }));
    EXPECT_EQ(watched->ended.at("number five"), "cancelled");
    EXPECT_EQ(watched->ended.size(), 1u) << "the text id 5 and the id 5 of another scope run on";

    // Naming a call that no longer runs, or none, changes nothing.
    EXPECT_EQ(test::runTask(post("/mcp?scope=project", R"({"method":"notifications/cancelled","params":{"requestId":5}})")).status, 202);
    EXPECT_EQ(test::runTask(post("/mcp?scope=project", R"({"method":"notifications/cancelled"})")).status, 202);
    for (const Completion<Done>& wakeUp : watched->wakeUps)
        wakeUp.resolve(Done{});
    EXPECT_TRUE(test::waitUntil([&] { return watched->ended.size() == 3; }));
    EXPECT_EQ(watched->ended.at("text five"), "released");
    EXPECT_EQ(watched->ended.at("other scope"), "released");
}

TEST_F(ToolServerTest, notificationsAndResponsesFromTheClientAreAcknowledgedAndRunNothing)
{
    for (const std::string body : {R"({"method":"notifications/initialized"})", R"({"method":"tools/call","params":{"name":"render_frame"}})",
                                   R"({"jsonrpc":"2.0","id":3,"result":{}})", R"({"jsonrpc":"2.0","id":4,"error":{"code":-1,"message":"no"}})"}) {
        const HTTPResponse response = request("POST", "/mcp", body);
        EXPECT_EQ(response.status, 202);
        EXPECT_TRUE(response.headers.empty());
        EXPECT_TRUE(response.body.isEmpty());
    }
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ToolServerTest, listsToolsInOrderAndPassesArgumentsAndScope)
{
    const JSONValue list = rpc(R"({"id":1,"method":"tools/list"})");
    const auto tools = list["result"]->find("tools")->asArray();
    ASSERT_EQ(tools.size(), 4u);
    EXPECT_EQ(tools[0], JSONValue::object({{"name", "render_frame"}, {"description", "Renders a frame."}, {"inputSchema", JSONValue::object({{"type", "object"}})}}));
    EXPECT_EQ(tools[3]["name"], JSONValue("approve"));
    EXPECT_EQ(tools[1], JSONValue::object({{"name", "pictures"}, {"title", "Pictures"}, {"description", "Two images."},
                                           {"inputSchema", JSONValue::object({{"type", "object"}})},
                                           {"annotations", JSONValue::object({{"readOnlyHint", true}})}}));

    rpc(R"({"id":2,"method":"tools/call","params":{"name":"render_frame"}})");
    rpc(R"({"id":3,"method":"tools/call","params":{"name":"render_frame","arguments":null}})");
    request("POST", "/mcp?scope=scene%3Aintro%20two", R"({"id":4,"method":"tools/call","params":{"name":"render_frame","arguments":{"t":1}}})");
    request("POST", "/cli/render%5Fframe?scope", "");
    ASSERT_EQ(recorder->calls.size(), 4u);
    EXPECT_EQ(recorder->calls[0].first, JSONValue::object({}));
    EXPECT_EQ(recorder->calls[0].second, std::nullopt);
    EXPECT_EQ(recorder->calls[1].first, JSONValue());
    EXPECT_EQ(recorder->calls[2].first, JSONValue::object({{"t", 1}}));
    EXPECT_EQ(recorder->calls[2].second, "scene:intro two");
    EXPECT_EQ(recorder->calls[3].second, std::nullopt);
}

TEST_F(ToolServerTest, commandEndpointAnswersText)
{
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {"help leaves out hidden tools", "/cli/help", "", 200,
         "usage: zoetra <command> [key=value ...]\n\ncommands:\n  render_frame  \u2014 Renders a frame.\n  pictures  \u2014 Two images.\n"
         "  explode  \u2014 Always fails."},
        {"unknown command lists every tool", "/cli/nope", "", 404,
         "Unknown command \"nope\". Available: render_frame, pictures, explode, approve"},
        {"empty tool name", "/cli/", "", 404, "Unknown command \"\". Available: render_frame, pictures, explode, approve"},
        {"tool runs", "/cli/render_frame", R"({"scene":"intro"})", 200, "render_frame ran"},
        {"failure is a 400", "/cli/explode", "{}", 400, "The scene \"intro\" does not exist."},
        {"images saved, failures named", "/cli/pictures", "", 200,
         "\n/renders/pictures-0.png\n(could not save image: The disk is full.)"},
    };
    for (const Case& c : cases) {
        const HTTPResponse response = request("POST", c.path, c.body);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(response.body.toStdString(), c.text) << c.name;
        EXPECT_EQ(response.headers.at("Content-Type"), "text/plain; charset=utf-8") << c.name;
    }
    EXPECT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls.front().first, JSONValue::object({{"scene", "intro"}}));
}

TEST_F(ToolServerTest, commandEndpointRefusesABodyThatIsNotJsonAndRunsNothing)
{
    // The in-project command sends "x=1e400" as a JSON number, one JSON cannot hold:
    // the tool must not run on its defaults (the selected scene) as if nothing was asked.
    struct Case {
        const char* body;
        std::string reason;
    };
    const Case cases[] = {
        {R"({"scene":"nosuch","x":1e400})", "Invalid JSON at byte 22: unexpected character"},
        {"not json", "Invalid JSON at byte 0: expected null"},
        {R"({"scene":"intro")", "Invalid JSON at byte 16: unterminated object"},
    };
    for (const Case& c : cases) {
        const HTTPResponse response = request("POST", "/cli/render_frame", c.body);
        EXPECT_EQ(response.status, 400) << c.body;
        EXPECT_EQ(response.body.toStdString(), "Nothing was run. " + c.reason) << c.body;
    }
    // JSON that is no object holds no arguments: the tool would run on its defaults.
    for (const char* body : {"[1, 2]", "7", "\"intro\"", "null"}) {
        const HTTPResponse response = request("POST", "/cli/render_frame", body);
        EXPECT_EQ(response.status, 400) << body;
        EXPECT_EQ(response.body.toStdString(), "Nothing was run. The arguments must be a JSON object.") << body;
    }
    EXPECT_TRUE(recorder->calls.empty());
}

} // namespace
} // namespace zoetra
