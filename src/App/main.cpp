#include "App/LaunchEnvironment.h"
#include "Platform/Console.h"
#include "Views/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    const QString problem = LaunchEnvironment::prepare();
    if (!problem.isEmpty()) {
        Console::warn(problem);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumeran"));
    QApplication::setDesktopFileName(QStringLiteral("lumeran"));

    MainWindow window;
    window.show();
    return QApplication::exec();
}
