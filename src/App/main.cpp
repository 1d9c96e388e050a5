/*
 * Prepares the launch environment before the application object exists, and exits with 1 after a
 * warning if that reports a problem.
 */
#include "App/LaunchEnvironment.h"
#include "App/LumeranApp.h"
#include "Platform/Console.h"

int main(int argc, char** argv) {
    const QString problem = LaunchEnvironment::prepare();
    if (!problem.isEmpty()) {
        Console::warn(problem);
        return 1;
    }
    LumeranApp app(argc, argv);
    return app.run();
}
