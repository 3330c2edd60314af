#include "kit/core/agents/ShellCapture.hpp"

namespace zoetra::shell_capture {

std::vector<std::string> shellArguments() { return {"-l", "-i", "-c", std::string(command)}; }

std::optional<std::map<std::string, std::string>> parseEnvironment(std::string_view output)
{
    const auto markerAt = output.find(marker);
    if (markerAt == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = output.substr(markerAt + marker.size());
    std::map<std::string, std::string> variables;
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        const std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const auto equals = piece.find('=');
        if (piece.empty() || equals == std::string_view::npos)
            continue;
        variables[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
    }
    if (variables.empty())
        return std::nullopt;
    return variables;
}

} // namespace zoetra::shell_capture
