#include "kit/core/agents/AgentTooling.hpp"

namespace zoetra {

std::string percentEncoded(std::string_view text, std::string_view alsoKept)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr std::string_view unreservedMarks = "-._~";
    std::string result;
    for (unsigned char c : text) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || unreservedMarks.find(static_cast<char>(c)) != std::string_view::npos
                          || alsoKept.find(static_cast<char>(c)) != std::string_view::npos;
        if (kept) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

std::string AgentTooling::mcpURLWithToken() const
{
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
