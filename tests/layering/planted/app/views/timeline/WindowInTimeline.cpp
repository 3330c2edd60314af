#include "app/views/window/ContentView.hpp"
