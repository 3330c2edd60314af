#include "kit/server/ToolServer.hpp"

#include "testing/RunTask.hpp"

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
         [](JSONValue, ToolCallContext) -> QCoro::Task<ToolOutput> { co_return ToolOutput{"", {"PNG1", "PNG2"}, false}; }},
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

    HTTPResponse request(std::string method, std::string path, std::string body = {}, std::map<std::string, std::string> headers = {{"authorization", "Bearer " + token}})
    {
        return test::runTask(server.handle(HTTPRequest{std::move(method), std::move(path), std::move(headers), QByteArray::fromStdString(body), {}}));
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
    };
    for (const Case& c : cases) {
        const HTTPResponse response = request(c.method, c.path, "", c.headers);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(response.body.toStdString(), c.body) << c.name;
        // The head alone decides health, refusals and nothing else, as the whole request does.
        const std::optional<HTTPResponse> early = server.checkHead(HTTPRequest{c.method, c.path, c.headers, {}, {}});
        const bool decidedByHead = c.status == 401 || c.status == 403 || c.path.starts_with("/health");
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
        {"batch", R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"method not text", R"({"id":1,"method":5})", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"unknown method", R"({"id":"a","method":"resources/list"})",
         R"({"error":{"code":-32601,"message":"Method not found: resources/list"},"id":"a","jsonrpc":"2.0"})"},
        {"ping with null id", R"({"id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {"initialize without params", R"({"id":1,"method":"initialize"})",
         R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"instructions":"Use the tools.","protocolVersion":"2025-06-18","serverInfo":{"name":"zoetra","version":"0.1.0"}}})"},
        {"initialize echoes the version", R"({"id":2,"method":"initialize","params":{"protocolVersion":7}})",
         R"({"id":2,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"instructions":"Use the tools.","protocolVersion":7,"serverInfo":{"name":"zoetra","version":"0.1.0"}}})"},
        {"unknown tool", R"({"id":3,"method":"tools/call","params":{"name":"nope"}})",
         R"({"error":{"code":-32602,"message":"Unknown tool"},"id":3,"jsonrpc":"2.0"})"},
        {"tool name not text", R"({"id":4,"method":"tools/call","params":{"name":1}})",
         R"({"error":{"code":-32602,"message":"Unknown tool"},"id":4,"jsonrpc":"2.0"})"},
        {"tool that throws", R"({"id":5,"method":"tools/call","params":{"name":"explode"}})",
         R"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"The scene \"intro\" does not exist.","type":"text"}],"isError":true}})"},
        {"images after an empty text", R"({"id":6,"method":"tools/call","params":{"name":"pictures"}})",
         R"({"id":6,"jsonrpc":"2.0","result":{"content":[{"text":"","type":"text"},{"data":"UE5HMQ==","mimeType":"image/png","type":"image"},{"data":"UE5HMg==","mimeType":"image/png","type":"image"}],"isError":false}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rpc(c.body), JSONValue::decode(c.expected)) << c.name;
}

TEST_F(ToolServerTest, notificationsAreAcknowledgedAndRunNothing)
{
    for (const std::string body : {R"({"method":"notifications/initialized"})", R"({"method":"tools/call","params":{"name":"render_frame"}})"}) {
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
    request("POST", "/cli/render_frame", "[1, 2]");
    EXPECT_EQ(recorder->calls.back().first, JSONValue::array({1, 2}));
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
        {R"({"scene":"nosuch","x":1e400})", "a number is too large at byte 22."},
        {"not json", "unexpected text at byte 1."},
        {R"({"scene":"intro")", "the text ends early at byte 16."},
    };
    for (const Case& c : cases) {
        const HTTPResponse response = request("POST", "/cli/render_frame", c.body);
        EXPECT_EQ(response.status, 400) << c.body;
        EXPECT_EQ(response.body.toStdString(), "Nothing was run. The JSON could not be read: " + c.reason) << c.body;
    }
    EXPECT_TRUE(recorder->calls.empty());
}

} // namespace
} // namespace zoetra
