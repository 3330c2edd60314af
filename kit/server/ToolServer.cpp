#include "kit/server/ToolServer.hpp"

#include "kit/core/text/Numbers.hpp"

#include <QString>
#include <QUrl>

#include <algorithm>

namespace zoetra {
namespace {

// Every text this endpoint answers with.
namespace texts {
constexpr const char* ok = "ok";
constexpr const char* unauthorized = "unauthorized";
constexpr const char* forbidden = "forbidden";
constexpr const char* notFound = "not found";
constexpr const char* parseError = "Parse error";
constexpr const char* invalidRequest = "Invalid Request";
constexpr const char* unsupportedVersion = "Bad Request: Unsupported protocol version: ";
constexpr const char* badHost = "forbidden: the Host header must name this server on the loopback address";
constexpr const char* methodNotFound = "Method not found: ";
constexpr const char* unknownTool = "Unknown tool";
constexpr const char* argumentsNotAnObjectParams = "Invalid params: arguments must be an object";
constexpr const char* usage = "usage: zoetra <command> [key=value ...]";
constexpr const char* commands = "commands:";
constexpr const char* hiddenMarker = "Do not call directly.";
constexpr const char* unknownCommand = "Unknown command ";
constexpr const char* available = ". Available: ";
constexpr const char* unreadableArguments = "Nothing was run. ";
constexpr const char* couldNotSaveImage = "(could not save image: ";
constexpr const char* toolFailed = "The tool failed.";
constexpr const char* argumentsNotAnObject = "Nothing was run. The arguments must be a JSON object.";
constexpr const char* serverName = "zoetra";
constexpr const char* serverVersion = "0.1.0";
} // namespace texts

constexpr int parseErrorCode = -32700;
constexpr int invalidRequestCode = -32600;
/// The code the protocol's reference servers give a request refused at the transport.
constexpr int transportErrorCode = -32000;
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

/// Whether a Host header names this server: "127.0.0.1", "localhost" or
/// "[::1]", with the server's port when it gives one. A web page that a
/// rebound name brings to this port carries its own name, and is refused.
bool namesLoopback(const std::string& host, std::uint16_t port)
{
    const QString value = QString::fromStdString(host).toLower();
    const qsizetype colon = value.lastIndexOf(u':');
    const bool hasPort = colon >= 0 && !value.sliced(colon).contains(u']');
    const QString name = hasPort ? value.first(colon) : value;
    if (hasPort && value.sliced(colon + 1) != QString::number(port))
        return false;
    return name == u"127.0.0.1" || name == u"localhost" || name == u"[::1]";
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

HTTPResponse accepted()
{
    return HTTPResponse{202, {}, {}};
}

/// The id of a message that is not a valid request, to answer it with: its
/// "id" when that is a string or a number, else null.
JSONValue answerableId(const JSONValue& message)
{
    const JSONValue* id = message.isObject() ? message.find("id") : nullptr;
    return id != nullptr && (id->isString() || id->isNumber()) ? *id : JSONValue();
}

/// Whether a message without a method is a client's response to the server
/// (an "id" with a "result" or an "error").
bool isResponse(const JSONValue& message)
{
    return message.find("id") != nullptr && (message.find("result") != nullptr || message.find("error") != nullptr);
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

JSONValue listEntry(const ZoetraTool& tool)
{
    JSONValue entry = JSONValue::object({{"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.inputSchema}});
    if (!tool.title.empty())
        entry.set("title", tool.title);
    if (!tool.annotations.isNull())
        entry.set("annotations", tool.annotations);
    return entry;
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

const std::vector<std::string>& ToolServer::protocolVersions()
{
    static const std::vector<std::string> versions{"2025-06-18", "2025-03-26", "2024-11-05"};
    return versions;
}

bool ToolServer::speaks(const std::string& version)
{
    return std::ranges::find(protocolVersions(), version) != protocolVersions().end();
}

std::optional<HTTPResponse> ToolServer::checkHead(const HTTPRequest& head) const
{
    if (head.header("origin"))
        return HTTPResponse::text(texts::forbidden, 403);
    if (const auto host = head.header("host"); host && !namesLoopback(*host, head.port))
        return HTTPResponse::text(texts::badHost, 403);
    const RouteTarget target = routeTarget(head.path);
    if (target.path == "/health")
        return HTTPResponse::text(texts::ok, 200);
    if (!isAuthorized(head, queryItem(target.query, "token"))) {
        HTTPResponse refusal = HTTPResponse::text(texts::unauthorized, 401);
        refusal.headers.emplace("WWW-Authenticate", "Bearer");
        return refusal;
    }
    const auto version = head.header("mcp-protocol-version");
    if (target.path == "/mcp" && version && !speaks(*version)) {
        HTTPResponse refusal = rpcError(nullptr, transportErrorCode, texts::unsupportedVersion + *version);
        refusal.status = 400;
        return refusal;
    }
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
    // One message per request: a batch, a non-object or a request without a
    // text method is invalid; the client's responses are taken and dropped.
    if (!message.isObject())
        co_return rpcError(nullptr, invalidRequestCode, texts::invalidRequest);
    const JSONValue* method = message.find("method");
    if (method == nullptr && isResponse(message))
        co_return accepted();
    if (method == nullptr || !method->isString())
        co_return rpcError(answerableId(message), invalidRequestCode, texts::invalidRequest);
    const std::string& name = method->asString();
    const JSONValue params = message["params"].value_or(JSONValue::object({}));
    const JSONValue* idMember = message.find("id");
    if (idMember == nullptr) {
        if (name == "notifications/cancelled")
            calls_->cancel(context.scope, params["requestId"].value_or(JSONValue()));
        co_return accepted();
    }
    const JSONValue id = *idMember;

    if (name == "initialize")
        co_return rpcResult(id, initializeResult(params));
    if (name == "ping")
        co_return rpcResult(id, JSONValue::object({}));
    if (name == "tools/list") {
        JSONValue::Array list;
        for (const ZoetraTool& tool : tools_)
            list.push_back(listEntry(tool));
        co_return rpcResult(id, JSONValue::object({{"tools", JSONValue(std::move(list))}}));
    }
    if (name == "tools/call") {
        const std::optional<JSONValue> toolName = params["name"];
        const ZoetraTool* tool = toolName && toolName->isString() ? find(toolName->asString()) : nullptr;
        if (tool == nullptr)
            co_return rpcError(id, invalidParamsCode, texts::unknownTool);
        // Arguments that are no object would leave every argument absent and
        // run the tool on its defaults (the selected scene); null counts as none.
        const JSONValue arguments = params["arguments"].value_or(JSONValue::object({}));
        if (!arguments.isObject() && !arguments.isNull())
            co_return rpcError(id, invalidParamsCode, texts::argumentsNotAnObjectParams);
        const auto call = calls_->begin(context.scope, id, context.caller);
        context.caller = call->guard();
        const ToolOutput output = co_await runTool(tool->run, arguments, std::move(context));
        co_return rpcResult(id, callResult(output));
    }
    co_return rpcError(id, methodNotFoundCode, texts::methodNotFound + name);
}

JSONValue ToolServer::initializeResult(const JSONValue& params) const
{
    // The version the client asks for when this server speaks it, else the latest it does.
    const std::optional<JSONValue> asked = params["protocolVersion"];
    const bool supported = asked && asked->isString() && speaks(asked->asString());
    return JSONValue::object({
        {"protocolVersion", supported ? *asked : JSONValue(protocolVersions().front())},
        {"capabilities", JSONValue::object({{"tools", JSONValue::object({})}})},
        {"serverInfo", JSONValue::object({{"name", texts::serverName}, {"version", texts::serverVersion}})},
        {"instructions", instructions_},
    });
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
    if (!arguments.isObject())
        co_return HTTPResponse::text(texts::argumentsNotAnObject, 400);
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
    // Appended piece by piece: GCC 12 takes a chain of `+` on a temporary
    // string for a buffer overrun (-Warray-bounds) when this file is compiled alone.
    std::string text(texts::usage);
    text.append("\n\n").append(texts::commands);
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
