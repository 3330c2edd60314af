#include "app/HeadlessCommand.hpp"
#include "app/MainWindow.hpp"

#include <QApplication>

int main(int argc, char** argv)
{
    zoetra::HeadlessCommand::runIfRequested(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    zoetra::MainWindow window;
    window.show();
    return QApplication::exec();
}
