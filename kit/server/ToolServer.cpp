#include "kit/server/ToolServer.hpp"

#include "kit/core/text/Numbers.hpp"

#include <QString>
#include <QUrl>

namespace zoetra {
namespace {

// Every text this endpoint answers with.
namespace texts {
constexpr const char* ok = "ok";
constexpr const char* unauthorized = "unauthorized";
constexpr const char* forbidden = "forbidden";
constexpr const char* notFound = "not found";
constexpr const char* parseError = "Parse error";
constexpr const char* methodNotFound = "Method not found: ";
constexpr const char* unknownTool = "Unknown tool";
constexpr const char* usage = "usage: zoetra <command> [key=value ...]";
constexpr const char* commands = "commands:";
constexpr const char* hiddenMarker = "Do not call directly.";
constexpr const char* unknownCommand = "Unknown command ";
constexpr const char* available = ". Available: ";
constexpr const char* unreadableArguments = "Nothing was run. ";
constexpr const char* couldNotSaveImage = "(could not save image: ";
constexpr const char* toolFailed = "The tool failed.";
constexpr const char* defaultProtocolVersion = "2025-06-18";
constexpr const char* serverName = "zoetra";
constexpr const char* serverVersion = "0.1.0";
} // namespace texts

constexpr int parseErrorCode = -32700;
constexpr int methodNotFoundCode = -32601;
constexpr int invalidParamsCode = -32602;

struct RouteTarget {
    std::string path;
    std::string query; // percent-encoded, without "?"
};

/// The request target as a URL reference: its percent-decoded path and its
/// query; the raw target and no query when it is not a valid reference.
RouteTarget routeTarget(const std::string& target)
{
    const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    if (!url.isValid())
        return {target, {}};
    return {url.path(QUrl::FullyDecoded).toStdString(), url.query(QUrl::FullyEncoded).toStdString()};
}

/// The decoded value of the first query item named `name`; none when the
/// item is missing or has no "=value" part.
std::optional<std::string> queryItem(const std::string& query, std::string_view name)
{
    const auto decoded = [](const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()).toStdString(); };
    for (const QString& item : QString::fromStdString(query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        if (decoded(equals < 0 ? item : item.first(equals)) != name)
            continue;
        if (equals < 0)
            return std::nullopt;
        return decoded(item.sliced(equals + 1));
    }
    return std::nullopt;
}

/// Compares without an early exit, so the time taken does not reveal how much
/// of a guessed token was right.
bool equalInConstantTime(std::string_view a, std::string_view b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const std::size_t length = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<unsigned char>(x ^ y);
    }
    return difference == 0;
}

bool startsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

HTTPResponse encode(const JSONValue& value)
{
    HTTPResponse response{200, {{"Content-Type", "application/json"}}, {}};
    try {
        response.body = QByteArray::fromStdString(value.encoded());
    } catch (const JSONValue::EncodeError&) {
    }
    return response;
}

HTTPResponse rpcResult(const JSONValue& id, JSONValue result)
{
    return encode(JSONValue::object({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
}

HTTPResponse rpcError(const JSONValue& id, int code, const std::string& message)
{
    return encode(JSONValue::object(
        {{"jsonrpc", "2.0"}, {"id", id}, {"error", JSONValue::object({{"code", code}, {"message", message}})}}));
}

/// Runs a tool; a failure becomes its description with the error flag.
QCoro::Task<ToolOutput> runTool(ZoetraTool::Run run, JSONValue arguments, ToolCallContext context)
{
    try {
        co_return co_await run(std::move(arguments), std::move(context));
    } catch (const Error& error) {
        co_return ToolOutput{error.description(), {}, true};
    } catch (const std::exception& error) {
        co_return ToolOutput{error.what(), {}, true};
    } catch (...) {
        co_return ToolOutput{texts::toolFailed, {}, true};
    }
}

JSONValue callResult(const ToolOutput& output)
{
    JSONValue::Array content{JSONValue::object({{"type", "text"}, {"text", output.text}})};
    for (const QByteArray& image : output.images)
        content.push_back(JSONValue::object(
            {{"type", "image"}, {"data", image.toBase64().toStdString()}, {"mimeType", "image/png"}}));
    return JSONValue::object({{"content", JSONValue(std::move(content))}, {"isError", output.isError}});
}

} // namespace

ToolServer::ToolServer(std::vector<ZoetraTool> tools, std::string token, std::string instructions, SaveImage saveImage)
    : tools_(std::move(tools))
    , token_(std::move(token))
    , instructions_(std::move(instructions))
    , saveImage_(std::move(saveImage))
{
}

std::optional<HTTPResponse> ToolServer::checkHead(const HTTPRequest& head) const
{
    if (head.header("origin"))
        return HTTPResponse::text(texts::forbidden, 403);
    const RouteTarget target = routeTarget(head.path);
    if (target.path == "/health")
        return HTTPResponse::text(texts::ok, 200);
    if (!isAuthorized(head, queryItem(target.query, "token")))
        return HTTPResponse::text(texts::unauthorized, 401);
    return std::nullopt;
}

QCoro::Task<HTTPResponse> ToolServer::handle(HTTPRequest request) const
{
    if (std::optional<HTTPResponse> answer = checkHead(request))
        co_return std::move(*answer);

    const RouteTarget target = routeTarget(request.path);
    ToolCallContext context{queryItem(target.query, "scope"), std::move(request.caller)};
    if (request.method == "POST" && target.path == "/mcp")
        co_return co_await handleMCP(std::move(request.body), std::move(context));
    if ((request.method == "GET" || request.method == "DELETE") && target.path == "/mcp")
        co_return HTTPResponse{405, {}, {}};
    if (request.method == "POST" && startsWith(target.path, "/cli/"))
        co_return co_await handleCLI(target.path.substr(5), std::move(request.body), std::move(context));
    co_return HTTPResponse::text(texts::notFound, 404);
}

bool ToolServer::isAuthorized(const HTTPRequest& request, const std::optional<std::string>& tokenItem) const
{
    const std::optional<std::string> authorization = request.header("authorization");
    const bool headerMatches = authorization && equalInConstantTime(*authorization, "Bearer " + token_);
    const bool itemMatches = tokenItem && equalInConstantTime(*tokenItem, token_);
    return headerMatches || itemMatches;
}

QCoro::Task<HTTPResponse> ToolServer::handleMCP(QByteArray body, ToolCallContext context) const
{
    JSONValue message;
    try {
        message = JSONValue::decode(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    } catch (const JSONValue::DecodeError&) {
        co_return rpcError(nullptr, parseErrorCode, texts::parseError);
    }
    const JSONValue* method = message.find("method");
    if (method == nullptr || !method->isString())
        co_return rpcError(nullptr, parseErrorCode, texts::parseError);
    const JSONValue* idMember = message.find("id");
    if (idMember == nullptr)
        co_return HTTPResponse{202, {}, {}};
    const JSONValue id = *idMember;
    const JSONValue params = message["params"].value_or(JSONValue::object({}));

    const std::string& name = method->asString();
    if (name == "initialize") {
        co_return rpcResult(id, JSONValue::object({
                                    {"protocolVersion", params["protocolVersion"].value_or(texts::defaultProtocolVersion)},
                                    {"capabilities", JSONValue::object({{"tools", JSONValue::object({})}})},
                                    {"serverInfo", JSONValue::object({{"name", texts::serverName}, {"version", texts::serverVersion}})},
                                    {"instructions", instructions_},
                                }));
    }
    if (name == "ping")
        co_return rpcResult(id, JSONValue::object({}));
    if (name == "tools/list") {
        JSONValue::Array list;
        for (const ZoetraTool& tool : tools_)
            list.push_back(JSONValue::object({{"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.inputSchema}}));
        co_return rpcResult(id, JSONValue::object({{"tools", JSONValue(std::move(list))}}));
    }
    if (name == "tools/call") {
        const std::optional<JSONValue> toolName = params["name"];
        const ZoetraTool* tool = toolName && toolName->isString() ? find(toolName->asString()) : nullptr;
        if (tool == nullptr)
            co_return rpcError(id, invalidParamsCode, texts::unknownTool);
        const ToolOutput output = co_await runTool(tool->run, params["arguments"].value_or(JSONValue::object({})), std::move(context));
        co_return rpcResult(id, callResult(output));
    }
    co_return rpcError(id, methodNotFoundCode, texts::methodNotFound + name);
}

QCoro::Task<HTTPResponse> ToolServer::handleCLI(std::string toolName, QByteArray body, ToolCallContext context) const
{
    if (toolName == "help")
        co_return HTTPResponse::text(help(), 200);
    const ZoetraTool* tool = find(toolName);
    if (tool == nullptr) {
        std::string names;
        for (const ZoetraTool& each : tools_)
            names += (names.empty() ? "" : ", ") + each.name;
        co_return HTTPResponse::text(texts::unknownCommand + ("\"" + toolName + "\"") + texts::available + names, 404);
    }

    // A body that does not read is refused rather than taken for no arguments:
    // the tool would otherwise run on its defaults (the selected scene) and
    // answer for something that was never asked.
    JSONValue arguments = JSONValue::object({});
    if (!body.isEmpty()) {
        try {
            arguments = JSONValue::decode(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        } catch (const JSONValue::DecodeError& error) {
            co_return HTTPResponse::text(texts::unreadableArguments + error.description(), 400);
        }
    }
    const ToolOutput output = co_await runTool(tool->run, std::move(arguments), std::move(context));

    std::string text = output.text;
    for (std::size_t index = 0; index < output.images.size(); ++index) {
        text += "\n";
        try {
            text += saveImage_(output.images[index], toolName + "-" + numbers::integer(static_cast<long long>(index)),
                               output.project);
        } catch (const Error& error) {
            text += texts::couldNotSaveImage + error.description() + ")";
        } catch (const std::exception& error) {
            text += texts::couldNotSaveImage + std::string(error.what()) + ")";
        }
    }
    co_return HTTPResponse::text(text, output.isError ? 400 : 200);
}

std::string ToolServer::help() const
{
    std::string text = std::string(texts::usage) + "\n\n" + texts::commands;
    for (const ZoetraTool& tool : tools_) {
        if (!endsWith(tool.description, texts::hiddenMarker))
            text += "\n  " + tool.name + "  \u2014 " + tool.description;
    }
    return text;
}

const ZoetraTool* ToolServer::find(const std::string& name) const
{
    for (const ZoetraTool& tool : tools_) {
        if (tool.name == name)
            return &tool;
    }
    return nullptr;
}

} // namespace zoetra
