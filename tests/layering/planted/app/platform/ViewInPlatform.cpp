#include "app/views/window/MainWindow.hpp"
#include "app/model/AppModel.hpp"
