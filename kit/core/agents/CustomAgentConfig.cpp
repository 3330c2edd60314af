#include "kit/core/agents/CustomAgentConfig.hpp"

#include "kit/core/agents/JsonMembers.hpp"

namespace zoetra {

namespace {

constexpr std::array<std::string_view, 4> rawValues = {"text", "claude-stream-json", "codex-json", "opencode-json"};

std::vector<std::string> splitTemplate(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string current;
    std::optional<char> quote;
    for (char c : text) {
        if (quote) {
            if (c == *quote)
                quote.reset();
            else
                current += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ' ') {
            if (!current.empty())
                pieces.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        pieces.push_back(std::move(current));
    return pieces;
}

/// Every occurrence of `token` in `text` replaced by `value`, once, left to right.
std::string replaceAll(const std::string& text, std::string_view token, const std::string& value)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
        result.append(text, from, at - from).append(value);
        from = at + token.size();
    }
    return result.append(text, from);
}

/// The prompt goes in first, so a "{project}" written in the prompt is replaced too.
std::string substitute(const std::string& piece, const std::string& prompt, const std::string& project)
{
    return replaceAll(replaceAll(piece, "{prompt}", prompt), "{project}", project);
}

} // namespace

std::string_view CustomAgentConfig::rawValue(OutputFormat format) { return rawValues[static_cast<int>(format)]; }

std::optional<CustomAgentConfig::OutputFormat> CustomAgentConfig::outputFormat(std::string_view value)
{
    for (auto format : allOutputFormats)
        if (rawValue(format) == value)
            return format;
    return std::nullopt;
}

std::vector<std::string> CustomAgentConfig::argumentsFor(const std::string& prompt, const std::string& project) const
{
    std::vector<std::string> result;
    for (const auto& piece : splitTemplate(arguments))
        result.push_back(substitute(piece, prompt, project));
    return result;
}

std::string CustomAgentConfig::toJSON() const
{
    return JSONValue::object({{"name", name},
                              {"executable", executable},
                              {"arguments", arguments},
                              {"output", rawValue(output)},
                              {"promptOnStdin", promptOnStdin}})
        .encoded();
}

std::optional<CustomAgentConfig> CustomAgentConfig::fromJSON(std::string_view text)
{
    const auto parsed = json_members::decodedObject(text);
    if (!parsed)
        return std::nullopt;
    const auto name = json_members::text(*parsed, "name");
    const auto executable = json_members::text(*parsed, "executable");
    const auto arguments = json_members::text(*parsed, "arguments");
    const auto output = json_members::text(*parsed, "output");
    const JSONValue* promptOnStdin = parsed->find("promptOnStdin");
    if (!name || !executable || !arguments || !output || !promptOnStdin || !promptOnStdin->isBool())
        return std::nullopt;
    const auto format = outputFormat(*output);
    if (!format)
        return std::nullopt;
    return CustomAgentConfig{*name, *executable, *arguments, *format, promptOnStdin->asBool()};
}

std::vector<AgentEvent> plainTextEvents(const std::string& line)
{
    if (line.empty())
        return {};
    return {AgentEvent::text(line)};
}

} // namespace zoetra
