#include <QWebEngineView>
#include "app/notify/Notifier.hpp"
