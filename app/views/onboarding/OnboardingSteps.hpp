#pragma once

#include "kit/agents/AgentChoice.hpp"

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The welcome flow's five steps as a state machine, without a window: the
/// step on screen, the direction of the last move and the agent chosen on the
/// agent step, which survives every move. Leaving the agent step (forward or
/// back) hands the chosen agent out to be applied.
///
///     OnboardingSteps steps;
///     steps.preselect(concerns.agents.selected());         // once detection has ended
///     if (const auto agent = steps.go(steps.next()))      // Continue
///         concerns.useAgent(*agent);
class OnboardingSteps {
public:
    enum class Step { welcome, agent, model, permissions, ready };
    /// The three counted steps, each with its progress mark.
    static constexpr int countedSteps = 3;

    Step step() const { return step_; }
    /// Whether the last move went forward (the new step slides in from the right).
    bool forward() const { return forward_; }
    const std::optional<std::string>& agentID() const { return agentID_; }
    void setAgentID(std::optional<std::string> id) { agentID_ = std::move(id); }
    /// Takes the detected selection unless an agent was chosen already.
    void preselect(const std::optional<AgentChoice::Option>& selected);

    /// Moves to `target`; returns the agent to apply when the agent step is left with one chosen.
    std::optional<std::string> go(Step target);
    Step next() const;
    Step previous() const;

    /// Back and Continue show on the three counted steps only.
    bool showsNavigation() const;
    /// The brand row shows in the top bar on every step but the welcome step.
    bool showsBrand() const { return step_ != Step::welcome; }
    /// Whether Continue may be pressed: on the agent step only with an agent
    /// that can run (an installed one, or the custom one with a program typed,
    /// spaces counting as typed).
    bool canContinue(const std::vector<AgentChoice::Option>& options, const CustomAgentConfig& custom) const;

    /// The agent the model step shows: the chosen one, else Claude Code.
    std::string modelStepAgent() const;
    /// The name the ready step gives the agent: the chosen option's harness
    /// name (the custom agent's configured name), else "Your agent".
    std::string agentName(const std::vector<AgentChoice::Option>& options) const;
    /// The model label the ready step shows: empty without a chosen agent.
    std::string modelLabel(const AgentChoice& agents) const;

    /// One progress mark: 28 wide for the current step, 14 otherwise; lime
    /// up to the current step, faint ahead of it.
    struct Mark {
        int width = 14;
        bool lit = false;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    /// The mark of counted step `index` (0 to 2).
    Mark mark(int index) const;
    /// The marks are drawn only on the counted steps; elsewhere they keep their place.
    bool showsMarks() const { return showsNavigation(); }

private:
    Step step_ = Step::welcome;
    bool forward_ = true;
    std::optional<std::string> agentID_;
};

} // namespace zoetra
