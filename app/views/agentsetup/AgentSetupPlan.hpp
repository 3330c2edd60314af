#pragma once

#include "kit/agents/AgentConnectionCheck.hpp"
#include "kit/agents/AgentChoice.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The decisions of the agent settings pane, from plain values: which row is
// current, which agents can be used, what each row says, and how a Test run
// of the custom agent reads.
namespace zoetra::agentSetupPlan {

/// The start of the scratch folder's name of a Test run.
inline constexpr const char* testFolderPrefix = "zoetra-agent-test-";
/// How much of the reply a passed Test shows, in characters.
inline constexpr int shownReplyLength = 60;

/// The pane's own choice when it has one, else the selected agent's id.
std::optional<std::string> current(const std::optional<std::string>& choice,
                                   const std::optional<AgentChoice::Option>& selected);

/// Whether the agent can be used: the custom one once it has a program (the
/// text not trimmed), another while its option has an installation.
bool usable(const std::string& harnessID, const std::vector<AgentChoice::Option>& options,
            const CustomAgentConfig& custom);

/// A row's title: "Custom CLI", else the agent's name.
std::string title(const AgentChoice::Option& option);
/// "Detected" shows beside a found agent other than the custom one.
bool detected(const AgentChoice::Option& option);
/// Rows of missing agents other than the custom one are dimmed and take no clicks.
bool enabled(const AgentChoice::Option& option);
/// A row's second line: the custom program (or "Any command-line agent"),
/// "Not detected", or the program's path with " · " and its version.
std::string detail(const AgentChoice::Option& option, const CustomAgentConfig& custom);

/// The state of the last Test run.
namespace test {
struct Running {
    friend bool operator==(const Running&, const Running&) = default;
};
/// The start of the reply.
struct Passed {
    std::string reply;
    friend bool operator==(const Passed&, const Passed&) = default;
};
struct Failed {
    std::string message;
    friend bool operator==(const Failed&, const Failed&) = default;
};
} // namespace test
using TestResult = std::variant<test::Running, test::Passed, test::Failed>;

/// How a finished run reads; `executable` is the custom program's text when it ended.
TestResult testResult(const AgentConnectionCheck::Outcome& outcome, const std::string& executable);

} // namespace zoetra::agentSetupPlan
