#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace zoetra {

/// One piece of agent output, in the one vocabulary every agent's output is
/// translated into, whichever program produced it.
class AgentEvent {
public:
    /// The agent announced its conversation id (and the model, when it says).
    struct SessionStarted {
        std::string id;
        std::optional<std::string> model;
        bool operator==(const SessionStarted&) const = default;
    };
    /// A piece of the reply, shown as assistant text.
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    /// The agent used a tool; `name` in Claude Code's tool vocabulary.
    struct ToolUse {
        std::string name;
        std::string summary;
        bool operator==(const ToolUse&) const = default;
    };
    /// The agent changed this file (path as the agent reported it).
    struct FileChanged {
        std::string path;
        bool operator==(const FileChanged&) const = default;
    };
    /// The turn ended.
    struct TurnComplete {
        std::optional<long long> durationMs;
        std::optional<double> costUSD;
        bool operator==(const TurnComplete&) const = default;
    };
    /// A failure to show to the user.
    struct Failure {
        std::string message;
        bool operator==(const Failure&) const = default;
    };

    using Value = std::variant<SessionStarted, Text, ToolUse, FileChanged, TurnComplete, Failure>;

    static AgentEvent sessionStarted(std::string id, std::optional<std::string> model = std::nullopt);
    static AgentEvent text(std::string text);
    static AgentEvent toolUse(std::string name, std::string summary);
    static AgentEvent fileChanged(std::string path);
    static AgentEvent turnComplete(std::optional<long long> durationMs = std::nullopt,
                                   std::optional<double> costUSD = std::nullopt);
    static AgentEvent error(std::string message);

    const Value& value() const { return value_; }
    template <typename Case> bool is() const { return std::holds_alternative<Case>(value_); }
    template <typename Case> const Case* as() const { return std::get_if<Case>(&value_); }

    bool operator==(const AgentEvent&) const = default;

    /// A readable one-line form, for test output and debugging.
    std::string debugDescription() const;

private:
    explicit AgentEvent(Value value) : value_(std::move(value)) {}
    Value value_;
};

/// Hashes an event member by member together with its case.
struct AgentEventHash {
    std::size_t operator()(const AgentEvent& event) const;
};

inline void PrintTo(const AgentEvent& event, std::ostream* out) { *out << event.debugDescription(); }

} // namespace zoetra
