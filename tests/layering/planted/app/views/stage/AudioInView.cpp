#include "app/platform/WebEnginePage.hpp"
#include <QMediaDevices>
#include <QSvgRenderer>
