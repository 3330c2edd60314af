#include "app/model/AppModel.hpp"
#include "app/conversation/ToolApprovals.hpp"
