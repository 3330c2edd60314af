#include "app/session/AppModel.hpp"
#include "app/conversation/ToolApprovals.hpp"
