#include "app/conversation/Generation.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/AgentTurns.hpp"
#include "app/tools/ToolHost.hpp"
