#pragma once

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class AgentPermissions;
class AgentSetup;
class AgentTurns;
class Onboarding;

/// The model's concerns the welcome flow's steps draw from and act through:
/// the agents found and the one chosen, their search, set-up and sign-in, the
/// switch to the chosen agent, the first run's settings and the agent's
/// permissions. The flow hands them down; each step keeps a copy.
struct OnboardingConcerns {
    AgentChoice& agents;
    AgentAvailability& agentAvailability;
    AgentSetup& agentSetup;
    AgentTurns& turns;
    Onboarding& onboarding;
    AgentPermissions& permissions;
};

} // namespace zoetra
