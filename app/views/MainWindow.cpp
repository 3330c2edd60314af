#include "app/views/MainWindow.hpp"

namespace zoetra {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Reelcraft"));
    resize(1280, 800);
}

} // namespace zoetra
