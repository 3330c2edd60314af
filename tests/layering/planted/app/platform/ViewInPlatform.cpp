#include "app/views/MainWindow.hpp"
#include "app/model/AppModel.hpp"
