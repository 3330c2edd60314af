#include <QtCore/QTimer>
#include <QWidget>
