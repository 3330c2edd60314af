#include "app/MainWindow.hpp"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    zoetra::MainWindow window;
    window.show();
    return QApplication::exec();
}
