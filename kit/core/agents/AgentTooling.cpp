/*
 * Builds the tool server's URL with its token, judges from the extra patterns whether network use
 * is allowed, and hashes the same fields that equality compares.
 */
#include "kit/core/agents/AgentTooling.hpp"

#include "kit/core/text/PercentEncoding.hpp"

namespace zoetra {

std::string AgentTooling::mcpURLWithToken() const
{
    // The fragment is set aside first, since anything added after '#' would belong to it and not
    // to the query.
    const auto fragmentStart = mcpURL.find('#');
    std::string base = mcpURL.substr(0, fragmentStart);
    const std::string fragment = fragmentStart == std::string::npos ? "" : mcpURL.substr(fragmentStart);
    const auto queryStart = base.find('?');
    if (queryStart == std::string::npos)
        base += '?';
    else if (queryStart + 1 < base.size() && base.back() != '&')
        base += '&';
    return base + "token=" + percentEncoded(token) + fragment;
}

bool AgentTooling::allowsNetwork() const
{
    for (const auto& pattern : extraAllowedTools)
        if (pattern.starts_with("WebFetch") || pattern.starts_with("Bash"))
            return true;
    return false;
}

std::size_t AgentToolingHash::operator()(const AgentTooling& tooling) const
{
    std::hash<std::string> hash;
    std::size_t seed = hash(tooling.serverName);
    for (const auto* text : {&tooling.mcpURL, &tooling.token, &tooling.cliPath})
        seed = seed * 31 + hash(*text);
    seed = seed * 31 + (tooling.permissionTool ? hash(*tooling.permissionTool) + 1 : 0);
    for (const auto& pattern : tooling.extraAllowedTools)
        seed = seed * 31 + hash(pattern);
    return seed;
}

} // namespace zoetra
