#include "app/views/MainWindow.hpp"
#include "app/session/AppModel.hpp"
