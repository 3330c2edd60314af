#include "app/tools/ToolHost.hpp"
#include "app/model/Selection.hpp"
