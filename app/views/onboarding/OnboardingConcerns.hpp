#pragma once

#include <functional>
#include <string>

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class AgentPermissions;
class AgentSetup;
class Onboarding;

/// The model's concerns the welcome flow's steps draw from and act through:
/// the agents found and the one chosen, their search, set-up and sign-in, the
/// switch to the chosen agent, the first run's settings and the agent's
/// permissions. The flow hands them down; each step keeps a copy.
struct OnboardingConcerns {
    AgentChoice& agents;
    AgentAvailability& agentAvailability;
    AgentSetup& agentSetup;
    /// Makes the agent with that harness id the selected one, in the project open at the time.
    std::function<void(std::string harnessId)> useAgent;
    Onboarding& onboarding;
    AgentPermissions& permissions;
};

} // namespace zoetra
