#include "app/tools/ToolHost.hpp"
#include "app/model/AppModel.hpp"
