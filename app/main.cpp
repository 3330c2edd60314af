#include "app/MainWindow.hpp"
#include "app/cli/HeadlessCommand.hpp"
#include "app/preview/WebEnginePage.hpp"

#include <QApplication>

int main(int argc, char** argv)
{
    zoetra::HeadlessCommand::runIfRequested(argc, argv);
    zoetra::prepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    zoetra::MainWindow window;
    window.show();
    return QApplication::exec();
}
