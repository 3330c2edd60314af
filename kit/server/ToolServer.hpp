#pragma once

// The tool endpoint's request handler. Routes:
//   "/health"       any method, no token: "ok"
//   "/mcp"          POST: one JSON-RPC 2.0 message of the Model Context Protocol
//                   (initialize, ping, tools/list, tools/call; notifications get 202)
//   "/cli/<tool>"   POST: the in-project command; JSON arguments in, text out
// Everything but "/health" needs "Authorization: Bearer <token>" or "?token=<token>"
// (a 401 says "WWW-Authenticate: Bearer"). Requests carrying an Origin header
// come from a web page, and those whose Host header names anything but this
// server on the loopback address come through a rebound name: both are
// refused with 403, so that a browser on this machine cannot call the tools.
//
// "/mcp" speaks the protocol versions of `protocolVersions` (a request whose
// MCP-Protocol-Version header names another is answered 400), one message per
// request: the client's notifications and responses get 202, and its
// "notifications/cancelled" cancels the call it names (see InFlightCalls).
//
//   auto tools = std::make_shared<ToolServer>(toolList, token, instructions, saveImage);
//   HTTPServer http([tools](HTTPRequest request) { return tools->handle(std::move(request)); });
//   http.checkHeadsWith([tools](const HTTPRequest& head) { return tools->checkHead(head); });
//
// With the head check, a caller without the token is answered before the
// server waits for a body it would never read.
//
// The server must outlive every handle() call it starts (hold it in a shared_ptr
// captured by the HTTP handler, as above).

#include "kit/core/json/JSONValue.hpp"
#include "kit/server/HTTPRequest.hpp"
#include "kit/server/HTTPResponse.hpp"
#include "kit/server/InFlightCalls.hpp"
#include "kit/server/ToolCallContext.hpp"
#include "kit/server/ZoetraTool.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zoetra {

class ToolServer {
public:
    /// Saves PNG bytes under a base name ("render_frame-0") with the project
    /// the output names and returns the file's path; may throw.
    using SaveImage =
        std::function<std::string(const QByteArray& png, const std::string& baseName, const std::filesystem::path& project)>;

    ToolServer(std::vector<ZoetraTool> tools, std::string token, std::string instructions, SaveImage saveImage);

    /// Answers one request; never throws.
    QCoro::Task<HTTPResponse> handle(HTTPRequest request) const;
    /// The answer that the head alone decides: "/health", a web page's
    /// request (403) or a missing or wrong token (401); none otherwise.
    std::optional<HTTPResponse> checkHead(const HTTPRequest& head) const;

    const std::vector<ZoetraTool>& tools() const { return tools_; }
    /// The protocol versions spoken, latest first.
    static const std::vector<std::string>& protocolVersions();

private:
    bool isAuthorized(const HTTPRequest& request, const std::optional<std::string>& tokenItem) const;
    QCoro::Task<HTTPResponse> handleMCP(QByteArray body, ToolCallContext context) const;
    QCoro::Task<HTTPResponse> handleCLI(std::string tool, QByteArray body, ToolCallContext context) const;
    static bool speaks(const std::string& version);
    JSONValue initializeResult(const JSONValue& params) const;
    std::string help() const;
    const ZoetraTool* find(const std::string& name) const;

    std::vector<ZoetraTool> tools_;
    std::string token_;
    std::string instructions_;
    SaveImage saveImage_;
    /// Shared, so that a call still running holds it.
    const std::shared_ptr<InFlightCalls> calls_ = std::make_shared<InFlightCalls>();
};

} // namespace zoetra
