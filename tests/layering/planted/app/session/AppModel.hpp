#include "app/tools/ToolHost.hpp"
