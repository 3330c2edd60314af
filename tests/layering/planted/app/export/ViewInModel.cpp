#include "app/views/window/MainWindow.hpp"
