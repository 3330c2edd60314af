/*
 * Holds the step, the direction of the last move and the chosen agent as plain values, and derives
 * from them what the window shows. next() and previous() only name a target; go() makes the move.
 * The agent options are passed in on each call rather than stored, so the answers follow the
 * caller's current list.
 */
#include "app/views/onboarding/OnboardingSteps.hpp"

namespace zoetra {
namespace {

using Step = OnboardingSteps::Step;

// The enum's declared order is the order of the flow: go(), next(), previous() and mark()
// calculate with it.
int stepNumber(Step step) { return static_cast<int>(step); }

} // namespace

void OnboardingSteps::preselect(const std::optional<AgentChoice::Option>& selected)
{
    if (!agentID_ && selected)
        agentID_ = selected->id();
}

std::optional<std::string> OnboardingSteps::go(Step target)
{
    // Direction and agent both depend on the step being left, so they are read before step_
    // changes.
    forward_ = stepNumber(step_) < stepNumber(target);
    const std::optional<std::string> applied = step_ == Step::agent ? agentID_ : std::nullopt;
    step_ = target;
    return applied;
}

OnboardingSteps::Step OnboardingSteps::next() const
{
    return step_ == Step::ready ? Step::ready : static_cast<Step>(stepNumber(step_) + 1);
}

OnboardingSteps::Step OnboardingSteps::previous() const
{
    return step_ == Step::welcome ? Step::welcome : static_cast<Step>(stepNumber(step_) - 1);
}

bool OnboardingSteps::showsNavigation() const
{
    return step_ == Step::agent || step_ == Step::model || step_ == Step::permissions;
}

bool OnboardingSteps::canContinue(const std::vector<AgentChoice::Option>& options,
                                  const CustomAgentConfig& custom) const
{
    if (step_ != Step::agent)
        return true;
    if (!agentID_)
        return false;
    if (*agentID_ == "custom")
        return !custom.executable.empty();
    for (const auto& option : options)
        if (option.id() == *agentID_)
            return option.installation.has_value();
    // An id missing from the options counts as unable to run.
    return false;
}

std::string OnboardingSteps::modelStepAgent() const { return agentID_.value_or("claude-code"); }

std::string OnboardingSteps::agentName(const std::vector<AgentChoice::Option>& options) const
{
    if (agentID_)
        for (const auto& option : options)
            if (option.id() == *agentID_)
                return option.harness->name();
    return "Your agent";
}

std::string OnboardingSteps::modelLabel(const AgentChoice& agents) const
{
    return agentID_ ? agents.modelLabel(*agentID_) : std::string();
}

OnboardingSteps::Mark OnboardingSteps::mark(int index) const
{
    // On the model step this is 2 - 1 = 1: mark 0 is 14 wide and lit, mark 1 is 28 and lit, mark 2
    // is 14 and faint.
    const int current = stepNumber(step_) - stepNumber(Step::agent);
    return {index == current ? 28 : 14, index <= current};
}

} // namespace zoetra
