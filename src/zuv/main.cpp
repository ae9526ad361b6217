// The desktop program: reads no command line and keeps no configuration of its own.
#include <QApplication>

#include "app/Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpToolkit(app);
    return RunProgram(app);
}
