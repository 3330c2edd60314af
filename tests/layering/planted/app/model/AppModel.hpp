#include "app/conversation/GenerationState.hpp"
#include "app/conversation/SessionConfig.hpp"
#include "app/tools/ToolHost.hpp"
