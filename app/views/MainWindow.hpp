#pragma once

#include <QMainWindow>

namespace zoetra {

/// The application's main window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace zoetra
