#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// How an agent reaches the editor's tools: the tool server's endpoint and
/// token, the in-project command, and the tools it may use without asking.
struct AgentTooling {
    AgentTooling(std::string serverName, std::string mcpURL, std::string token, std::string cliPath,
                 std::optional<std::string> permissionTool = std::nullopt)
        : serverName(std::move(serverName)), mcpURL(std::move(mcpURL)), token(std::move(token)),
          cliPath(std::move(cliPath)), permissionTool(std::move(permissionTool))
    {
    }

    std::string serverName;
    /// The Model Context Protocol endpoint: an absolute http URL whose query names the scope.
    std::string mcpURL;
    /// The bearer token of the tool server. A secret: never log it.
    std::string token;
    std::string cliPath;
    std::optional<std::string> permissionTool;
    std::vector<std::string> extraAllowedTools;

    /// `mcpURL` with one more query item, token=<token> (percent-encoded),
    /// after the URL's own items; for agents that cannot send a header.
    std::string mcpURLWithToken() const;

    /// Yes when some extra pattern begins with "WebFetch" or "Bash".
    bool allowsNetwork() const;

    bool operator==(const AgentTooling&) const = default;
};

struct AgentToolingHash {
    std::size_t operator()(const AgentTooling& tooling) const;
};

} // namespace zoetra
