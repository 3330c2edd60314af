#include "kit/agents/AgentSession.hpp"
