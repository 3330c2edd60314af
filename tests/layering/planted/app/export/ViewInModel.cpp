#include "app/views/MainWindow.hpp"
