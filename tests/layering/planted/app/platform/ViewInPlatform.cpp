#include "app/views/window/MainWindow.hpp"
#include "app/session/AppModel.hpp"
