#include <qwidget.h>
#include <QtWidgets/QPushButton>
#include <QtGui/QImage>
#include <QtWidgets>
