#pragma once

// A model service on 127.0.0.1 that coding agents talk to in place of the
// real one. It speaks one of the streaming dialects the agents use, answers
// every request that offers tools with the next scripted reply, and every
// other request (titles, summaries) with a one-line text. It keeps every
// request it received for the test to read.
//
//     test::ScriptedModelService service(test::ScriptedModelService::Dialect::anthropicMessages);
//     service.script({{test::ScriptedStep::say("On it."), test::ScriptedStep::call("Write", input)},
//                     {test::ScriptedStep::say("Done.")}});
//     ... ANTHROPIC_BASE_URL = service.baseURL() ...
//     service.turnRequests().back().json["messages"] ...

#include "kit/core/json/JSONValue.hpp"

#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra::test {

/// One step of a scripted model reply: a text, or a call of a tool with its
/// input. In the Responses dialect "space.tool" names a tool of a namespace.
struct ScriptedStep {
    std::string text;
    std::string tool;
    JSONValue input;

    static ScriptedStep say(std::string text) { return {std::move(text), {}, nullptr}; }
    static ScriptedStep call(std::string tool, JSONValue input) { return {{}, std::move(tool), std::move(input)}; }
};

/// What the model answers to one request: its steps in order.
using ScriptedReply = std::vector<ScriptedStep>;

/// One request as the service received it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    /// Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
    /// The body as JSON; null when it is not JSON.
    JSONValue json;
    /// Whether the request offered tools, and so took a scripted reply.
    bool offersTools = false;
};

class ScriptedModelService {
public:
    enum class Dialect {
        /// Anthropic's Messages API with server-sent events (Claude Code).
        anthropicMessages,
        /// OpenAI's Responses API with server-sent events (Codex).
        openAIResponses,
        /// OpenAI's Chat Completions API with streamed chunks (OpenAI-compatible providers).
        openAIChatCompletions,
    };

    explicit ScriptedModelService(Dialect dialect);

    /// "http://127.0.0.1:<port>", without a trailing slash.
    std::string baseURL() const;

    /// Appends replies for the next requests that offer tools. When the script
    /// has run out, such a request gets the text "Done.".
    void script(std::vector<ScriptedReply> replies);
    /// Answers every request with this HTTP status and an error body, when set.
    std::optional<int> failWith;

    const std::vector<ReceivedRequest>& requests() const { return requests_; }
    /// The requests that offered tools, in order.
    std::vector<ReceivedRequest> turnRequests() const;
    /// Scripted replies not yet given.
    std::size_t repliesLeft() const { return script_.size(); }

private:
    void serve(QTcpSocket* socket);
    /// The reply to a request: the next scripted one for a request that offers tools.
    ScriptedReply replyTo(const ReceivedRequest& request);
    QByteArray encoded(const ScriptedReply& steps);
    /// Writes the answer and closes the connection.
    void answer(QTcpSocket* socket, const ScriptedReply& reply, int status);

    Dialect dialect_;
    QTcpServer server_;
    std::deque<ScriptedReply> script_;
    std::vector<ReceivedRequest> requests_;
    int nextId_ = 1;
};

namespace scriptedModel {

inline std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline QByteArray event(const std::string& name, const JSONValue& data)
{
    return QByteArray::fromStdString((name.empty() ? "" : "event: " + name + "\n") + "data: " + data.encoded() + "\n\n");
}

/// Anthropic Messages: one content block per step; a reply with a tool call stops for it.
inline QByteArray anthropicStream(const ScriptedReply& reply, int id)
{
    const std::string number = std::to_string(id);
    const JSONValue usage = JSONValue::object({{"input_tokens", 12}, {"output_tokens", 1}});
    QByteArray stream = event("message_start", JSONValue::object({
        {"type", "message_start"},
        {"message", JSONValue::object({{"id", "msg_" + number}, {"type", "message"}, {"role", "assistant"},
                                        {"model", "scripted-model"}, {"content", JSONValue::array({})},
                                        {"stop_reason", nullptr}, {"stop_sequence", nullptr}, {"usage", usage}})},
    }));
    bool calls = false;
    for (std::size_t index = 0; index < reply.size(); ++index) {
        const ScriptedStep& step = reply[index];
        const double at = static_cast<double>(index);
        JSONValue block, delta;
        if (step.tool.empty()) {
            block = JSONValue::object({{"type", "text"}, {"text", ""}});
            delta = JSONValue::object({{"type", "text_delta"}, {"text", step.text}});
        } else {
            calls = true;
            block = JSONValue::object({{"type", "tool_use"}, {"id", "toolu_" + number + "_" + std::to_string(index)},
                                       {"name", step.tool}, {"input", JSONValue::object({})}});
            delta = JSONValue::object({{"type", "input_json_delta"}, {"partial_json", step.input.encoded()}});
        }
        stream += event("content_block_start", JSONValue::object({{"type", "content_block_start"}, {"index", at}, {"content_block", block}}));
        stream += event("content_block_delta", JSONValue::object({{"type", "content_block_delta"}, {"index", at}, {"delta", delta}}));
        stream += event("content_block_stop", JSONValue::object({{"type", "content_block_stop"}, {"index", at}}));
    }
    stream += event("message_delta", JSONValue::object({
        {"type", "message_delta"},
        {"delta", JSONValue::object({{"stop_reason", calls ? "tool_use" : "end_turn"}, {"stop_sequence", nullptr}})},
        {"usage", JSONValue::object({{"output_tokens", 8}})},
    }));
    stream += event("message_stop", JSONValue::object({{"type", "message_stop"}}));
    return stream;
}

/// OpenAI Responses: one output item per step, then the completed response.
inline QByteArray responsesStream(const ScriptedReply& reply, int id)
{
    const std::string number = std::to_string(id);
    QByteArray stream = event("response.created", JSONValue::object({
        {"type", "response.created"}, {"response", JSONValue::object({{"id", "resp_" + number}})}}));
    for (std::size_t index = 0; index < reply.size(); ++index) {
        const ScriptedStep& step = reply[index];
        const std::string itemId = number + "_" + std::to_string(index);
        JSONValue item;
        if (step.tool.empty())
            item = JSONValue::object({{"type", "message"}, {"id", "msg_" + itemId}, {"role", "assistant"}, {"status", "completed"},
                                      {"content", JSONValue::array({JSONValue::object({{"type", "output_text"}, {"text", step.text},
                                                                                        {"annotations", JSONValue::array({})}})})}});
        else {
            item = JSONValue::object({{"type", "function_call"}, {"id", "fc_" + itemId}, {"call_id", "call_" + itemId},
                                      {"name", step.tool}, {"arguments", step.input.encoded()}, {"status", "completed"}});
            // "space.tool" calls a tool that the request offered inside a namespace.
            if (const auto dot = step.tool.find('.'); dot != std::string::npos) {
                item.set("namespace", JSONValue(step.tool.substr(0, dot)));
                item.set("name", JSONValue(step.tool.substr(dot + 1)));
            }
        }
        const double at = static_cast<double>(index);
        stream += event("response.output_item.added", JSONValue::object({{"type", "response.output_item.added"}, {"output_index", at}, {"item", item}}));
        stream += event("response.output_item.done", JSONValue::object({{"type", "response.output_item.done"}, {"output_index", at}, {"item", item}}));
    }
    const JSONValue usage = JSONValue::object({
        {"input_tokens", 12}, {"input_tokens_details", JSONValue::object({{"cached_tokens", 0}})},
        {"output_tokens", 8}, {"output_tokens_details", JSONValue::object({{"reasoning_tokens", 0}})}, {"total_tokens", 20}});
    stream += event("response.completed", JSONValue::object({
        {"type", "response.completed"}, {"response", JSONValue::object({{"id", "resp_" + number}, {"usage", usage}})}}));
    return stream;
}

/// OpenAI Chat Completions: a chunk per step, the finish reason, the usage, then [DONE].
inline QByteArray chatCompletionsStream(const ScriptedReply& reply, int id)
{
    const std::string number = std::to_string(id);
    const auto chunk = [&](JSONValue choices, std::optional<JSONValue> usage = std::nullopt) {
        JSONValue data = JSONValue::object({{"id", "chatcmpl-" + number}, {"object", "chat.completion.chunk"}, {"created", 1},
                                            {"model", "scripted-model"}, {"choices", std::move(choices)}});
        if (usage)
            data.set("usage", *usage);
        return event("", data);
    };
    QByteArray stream;
    bool calls = false;
    double toolIndex = 0;
    for (std::size_t index = 0; index < reply.size(); ++index) {
        const ScriptedStep& step = reply[index];
        JSONValue delta;
        if (step.tool.empty()) {
            delta = JSONValue::object({{"role", "assistant"}, {"content", step.text}});
        } else {
            calls = true;
            const JSONValue call = JSONValue::object({
                {"index", toolIndex++}, {"id", "call_" + number + "_" + std::to_string(index)}, {"type", "function"},
                {"function", JSONValue::object({{"name", step.tool}, {"arguments", step.input.encoded()}})}});
            delta = JSONValue::object({{"role", "assistant"}, {"tool_calls", JSONValue::array({call})}});
        }
        stream += chunk(JSONValue::array({JSONValue::object({{"index", 0}, {"delta", delta}, {"finish_reason", nullptr}})}));
    }
    stream += chunk(JSONValue::array({JSONValue::object(
        {{"index", 0}, {"delta", JSONValue::object({})}, {"finish_reason", calls ? "tool_calls" : "stop"}})}));
    stream += chunk(JSONValue::array({}),
                    JSONValue::object({{"prompt_tokens", 12}, {"completion_tokens", 8}, {"total_tokens", 20}}));
    stream += "data: [DONE]\n\n";
    return stream;
}

/// An HTTP response. A failure asks for the retry at once (as a busy service
/// names its wait), so the agents' retries take no real time.
inline QByteArray response(int status, const std::string& contentType, const QByteArray& body)
{
    const std::string reason = status == 200 ? "OK" : "Internal Server Error";
    const std::string retryAt = status == 200 ? "" : "\r\nRetry-After: 0\r\nRetry-After-Ms: 0";
    return QByteArray::fromStdString("HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
                                     "\r\nCache-Control: no-cache\r\nContent-Length: " + std::to_string(body.size()) +
                                     retryAt + "\r\nConnection: close\r\n\r\n") +
           body;
}

/// A whole request in `buffer`, removed from it; none while it is incomplete.
inline std::optional<ReceivedRequest> takeRequest(QByteArray& buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0).toStdString();
    request.path = start.value(1).toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lower(lines[i].left(colon).trimmed().toStdString())] = lines[i].mid(colon + 1).trimmed().toStdString();
    }
    const qsizetype bodyStart = headerEnd + 4;
    QByteArray body;
    qsizetype consumed = bodyStart;
    if (lower(request.headers["transfer-encoding"]) == "chunked") {
        qsizetype at = bodyStart;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", at);
            if (lineEnd < 0)
                return std::nullopt;
            bool ok = false;
            const qsizetype size = buffer.mid(at, lineEnd - at).trimmed().toLongLong(&ok, 16);
            if (!ok || buffer.size() < lineEnd + 2 + size + 2)
                return std::nullopt;
            if (size == 0) {
                consumed = lineEnd + 4;
                break;
            }
            body += buffer.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
    } else {
        const qsizetype length = QByteArray::fromStdString(request.headers["content-length"]).toLongLong();
        if (buffer.size() < bodyStart + length)
            return std::nullopt;
        body = buffer.mid(bodyStart, length);
        consumed = bodyStart + length;
    }
    buffer.remove(0, consumed);
    request.body = body.toStdString();
    try {
        request.json = JSONValue::decode(request.body);
    } catch (const JSONValue::DecodeError&) {
        request.json = nullptr;
    }
    const JSONValue* tools = request.json.isObject() ? request.json.find("tools") : nullptr;
    request.offersTools = tools && tools->isArray() && !tools->asArray().empty();
    return request;
}

inline void collectTexts(const JSONValue& value, std::string& out)
{
    if (value.isString()) {
        out += value.asString();
        out += '\n';
    } else if (value.isArray()) {
        for (const JSONValue& element : value.asArray())
            collectTexts(element, out);
    } else if (value.isObject()) {
        for (const auto& [key, member] : value.asObject())
            collectTexts(member, out);
    }
}

} // namespace scriptedModel

inline ScriptedModelService::ScriptedModelService(Dialect dialect) : dialect_(dialect)
{
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

inline std::string ScriptedModelService::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(server_.serverPort());
}

inline void ScriptedModelService::script(std::vector<ScriptedReply> replies)
{
    for (auto& reply : replies)
        script_.push_back(std::move(reply));
}

inline std::vector<ReceivedRequest> ScriptedModelService::turnRequests() const
{
    std::vector<ReceivedRequest> turns;
    for (const ReceivedRequest& request : requests_)
        if (request.offersTools)
            turns.push_back(request);
    return turns;
}

inline void ScriptedModelService::serve(QTcpSocket* socket)
{
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (auto request = scriptedModel::takeRequest(*buffer)) {
            requests_.push_back(*request);
            answer(socket, failWith ? ScriptedReply{} : replyTo(*request), failWith.value_or(200));
        }
    });
}

inline ScriptedReply ScriptedModelService::replyTo(const ReceivedRequest& request)
{
    if (!request.offersTools || script_.empty())
        return {ScriptedStep::say(request.offersTools ? "Done." : "Scripted title")};
    ScriptedReply reply = std::move(script_.front());
    script_.pop_front();
    return reply;
}

inline void ScriptedModelService::answer(QTcpSocket* socket, const ScriptedReply& reply, int status)
{
    if (status != 200)
        socket->write(scriptedModel::response(status, "application/json",
                                              R"({"type":"error","error":{"type":"api_error","message":"Scripted failure"}})"));
    else
        socket->write(scriptedModel::response(200, "text/event-stream", encoded(reply)));
    socket->disconnectFromHost();
}

inline QByteArray ScriptedModelService::encoded(const ScriptedReply& steps)
{
    const int id = nextId_++;
    switch (dialect_) {
    case Dialect::anthropicMessages:
        return scriptedModel::anthropicStream(steps, id);
    case Dialect::openAIResponses:
        return scriptedModel::responsesStream(steps, id);
    case Dialect::openAIChatCompletions:
        break;
    }
    return scriptedModel::chatCompletionsStream(steps, id);
}

/// Every text inside `value`, one per line, in document order: what a request
/// carries, for a test to search.
inline std::string allTexts(const JSONValue& value)
{
    std::string out;
    scriptedModel::collectTexts(value, out);
    return out;
}

} // namespace zoetra::test
