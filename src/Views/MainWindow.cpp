#include "Views/MainWindow.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Lumeran"));
    setMinimumSize(900, 600);
}
