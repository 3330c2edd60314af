#include "app/conversation/GenerationState.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/tools/ToolHost.hpp"
