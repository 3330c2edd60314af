#include "app/MainWindow.hpp"
#include "app/preview/WebEnginePage.hpp"

#include <QApplication>

int main(int argc, char** argv)
{
    zoetra::prepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    zoetra::MainWindow window;
    window.show();
    return QApplication::exec();
}
