// Covers the screen with a picture that changes every frame until it is stopped.

#include "MovingPictureWindow.h"

#include <QGuiApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    MovingPictureWindow window(QGuiApplication::primaryScreen()->geometry());
    window.show();
    return app.exec();
}
