// The desktop program: `zuv [FILE]`, `zuv --help`, `zuv --version`.
#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/System.h"

int main(int argc, char** argv) {
    platform::PrepareStandardStreams();
    // --help and --version answer before the toolkit starts, so they need no display.
    if (AnswerInformationOptions(ParseStartArguments({argv + 1, argv + argc}), stdout)) return 0;

    QApplication app(argc, argv); // takes the toolkit's own options (-platform, -style...) out of argv
#ifdef _WIN32
    // The wide command line, so that a file name outside the ANSI code page arrives whole.
    std::vector<std::string> args;
    for (const QString& a : QCoreApplication::arguments().mid(1))
        args.push_back(a.toStdString());
    const StartArguments start = ParseStartArguments(args);
#else
    const StartArguments start = ParseStartArguments({argv + 1, argv + argc});
#endif
    if (start.Kind == StartArguments::Action::Usage) {
        std::fprintf(stderr, "%s (segítség: zuv --help)\n", start.Message.c_str());
        return 2;
    }
    SetUpToolkit(app);
    return RunProgram(app, start.File);
}
